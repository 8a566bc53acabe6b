/*
 * Runs ffprobe and ffmpeg as child processes and turns their output into numbers and images. Most
 * readings share one helper that gives empty output on failure, so a failed run shows up as an
 * empty, zero, null or NAN result rather than an error. Stream details come from ffprobe's JSON,
 * while pictures, brightness and sound come as raw bytes from ffmpeg. The tone and loudness
 * functions work on samples alone and start no program.
 */
#include "support/MovieProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <cstring>

namespace {

QByteArray runProbeTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot start also ends here, as does one that runs longer than two minutes.
    // Output printed before a failing exit is dropped, so callers never see half a result.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

}  // namespace

namespace MovieProbe {

bool isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

QJsonObject describe(const QString& path, EditLists editLists)
{
    QStringList arguments {"-v", "error"};
    // An option for reading the input, so it has to come before the path.
    if (editLists == EditLists::ignored)
        arguments << "-ignore_editlist" << "1";
    arguments << "-show_streams" << "-show_format" << "-of" << "json" << path;
    return QJsonDocument::fromJson(runProbeTool(QStringLiteral("ffprobe"), arguments)).object();
}

QJsonObject stream(const QJsonObject& description, const QString& codecType)
{
    for (const QJsonValue& value : description.value(QStringLiteral("streams")).toArray()) {
        if (value.toObject().value(QStringLiteral("codec_type")).toString() == codecType)
            return value.toObject();
    }
    return {};
}

std::vector<Packet> videoPackets(const QString& path)
{
    // Ticks and the track's time base rather than ffprobe's rounded seconds: equal times compare equal.
    const QJsonObject video = stream(describe(path), QStringLiteral("video"));
    const QStringList timeBase = video.value(QStringLiteral("time_base")).toString().split(QLatin1Char('/'));
    // Without a video stream the split gives a single empty part, which ends here; the second test
    // also prevents division by zero.
    if (timeBase.size() != 2 || timeBase[1].toDouble() <= 0)
        return {};
    // Seconds per tick: with a time base of 1/15360, a packet at tick 512 lies at about 0.0333 s.
    const double tick = timeBase[0].toDouble() / timeBase[1].toDouble();
    const QJsonObject listing = QJsonDocument::fromJson(runProbeTool(QStringLiteral("ffprobe"), {"-v", "error",
        "-select_streams", "v:0", "-show_entries", "packet=dts,pts,duration,flags", "-of", "json", path})).object();
    std::vector<Packet> packets;
    for (const QJsonValue& value : listing.value(QStringLiteral("packets")).toArray()) {
        const QJsonObject packet = value.toObject();
        // A field ffprobe leaves out becomes NAN, which equals nothing, so a missing time cannot
        // pass for 0.
        packets.push_back({packet.value(QStringLiteral("dts")).toDouble(NAN) * tick,
                           packet.value(QStringLiteral("pts")).toDouble(NAN) * tick,
                           packet.value(QStringLiteral("duration")).toDouble(NAN) * tick,
                           packet.value(QStringLiteral("flags")).toString().startsWith(QLatin1Char('K'))});
    }
    return packets;
}

double firstVideoTime(const QString& path)
{
    // The interval stops reading after one packet, which keeps this quick on long movies.
    const QByteArray out = runProbeTool(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-read_intervals", "%+#1",
        "-show_entries", "frame=pts_time", "-of", "csv=p=0", path});
    bool ok = false;
    // "0.000000," (ffprobe ends the row with the frame's empty side-data column).
    const double time = QString::fromUtf8(out).section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(','), 0, 0).trimmed().toDouble(&ok);
    return ok ? time : NAN;
}

int decodedVideoFrames(const QString& path)
{
    const QByteArray out = runProbeTool(QStringLiteral("ffprobe"), {"-v", "error", "-count_frames", "-select_streams", "v:0",
        "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", path});
    // Empty or unreadable output converts to 0.
    return QString::fromUtf8(out).trimmed().toInt();
}

QImage frameAt(const QString& path, double seconds)
{
    const QJsonObject video = stream(describe(path), QStringLiteral("video"));
    const int width = video.value(QStringLiteral("width")).toInt();
    const int height = video.value(QStringLiteral("height")).toInt();
    if (width <= 0 || height <= 0)
        return {};
    // With -ss after the input, ffmpeg decodes from the start and discards frames up to that time:
    // slower than seeking, but not tied to key frames.
    const QByteArray pixels = runProbeTool(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-ss",
        QString::number(seconds, 'f', 3), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    // Exactly one frame of three bytes per pixel is expected, 691200 bytes for 640x360. A time
    // past the end gives no bytes and so a null image.
    if (pixels.size() != width * height * 3)
        return {};
    QImage image(width, height, QImage::Format_RGB888);
    // Copied row by row because QImage pads its rows to four bytes while ffmpeg packs them: a
    // width of 101 takes 303 bytes there and 304 here.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), pixels.constData() + y * width * 3, std::size_t(width) * 3);
    return image;
}

// Runs ffmpeg itself rather than through the helper, because the messages come on standard error
// and matter even when the exit code is 0.
QString decodingErrors(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-map", "0", "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("ffmpeg did not finish");
    const QString said = QString::fromUtf8(ffmpeg.readAllStandardError()).trimmed();
    if (ffmpeg.exitCode() != 0 && said.isEmpty())
        return QStringLiteral("ffmpeg failed (%1)").arg(ffmpeg.exitCode());
    return said;
}

std::vector<double> frameBrightness(const QString& path)
{
    // One grey pixel per frame, every decoded frame as it comes (no frame rate conversion).
    const QByteArray raw = runProbeTool(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-map", "0:v:0", "-vsync", "passthrough",
        "-vf", "scale=1:1:flags=area,format=gray", "-f", "rawvideo", "-"});
    std::vector<double> brightness;
    // Each byte is one frame. Where char is signed, a brightness of 200 would otherwise read as
    // -56.
    for (const char value : raw)
        brightness.push_back(double(static_cast<unsigned char>(value)));
    return brightness;
}

std::vector<float> audioSamples(const QString& path, EditLists editLists)
{
    QStringList arguments {"-v", "error"};
    if (editLists == EditLists::ignored)
        arguments << "-ignore_editlist" << "1";
    arguments << "-i" << path << "-map" << "0:a:0" << "-f" << "f32le" << "-ac" << "1" << "-ar" << "44100" << "-";
    const QByteArray raw = runProbeTool(QStringLiteral("ffmpeg"), arguments);
    // Four bytes make a sample; the division drops an incomplete one at the end. The bytes are
    // copied as they are, which suits a little-endian machine.
    std::vector<float> samples(std::size_t(raw.size()) / sizeof(float));
    std::memcpy(samples.data(), raw.constData(), samples.size() * sizeof(float));
    return samples;
}

double toneFrequency(const std::vector<float>& samples, int sampleRate)
{
    if (samples.size() < 2)
        return 0;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // Zero counts as positive, so a sample exactly on the line adds no second crossing.
        if ((samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
    }
    // A cycle crosses zero twice: 880 crossings in 44100 samples at 44100 Hz give 440 Hz.
    return crossings / 2.0 / (double(samples.size()) / sampleRate);
}

// Squares are summed as doubles to keep precision over long recordings. Samples alternating
// between 0.5 and -0.5 give 0.5, and no samples give 0.
double rootMeanSquare(const std::vector<float>& samples)
{
    double sum = 0;
    for (float sample : samples)
        sum += double(sample) * sample;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

}  // namespace MovieProbe
