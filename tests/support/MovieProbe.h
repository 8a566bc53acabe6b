#pragma once

#include <QImage>
#include <QJsonObject>
#include <QString>

#include <vector>

// Reads written movies back with the ffprobe and ffmpeg programs, as a player would: what tracks they have,
// which picture shows at a time, and their sound. Tests skip themselves when the programs are not installed.
namespace MovieProbe {

bool isInstalled();
// Whether a reading follows the movie's edit lists, as ffmpeg does, or plays every sample the file holds from the
// file's own start, as players do that ignore them (an AAC encoder's priming included).
enum class EditLists { followed, ignored };
// ffprobe's "streams" and "format" of the movie; empty when it cannot read it.
QJsonObject describe(const QString& path, EditLists editLists = EditLists::followed);
// The stream of that codec type ("video", "audio") in describe()'s answer.
QJsonObject stream(const QJsonObject& description, const QString& codecType);
// A video packet as a demuxer reads it, in seconds.
struct Packet {
    double decodingTime = 0;
    double presentationTime = 0;
    double duration = 0;
    bool isKey = false;
};
// The first video track's packets in file order; empty when the movie cannot be read.
std::vector<Packet> videoPackets(const QString& path);
// Presentation time of the first video packet, seconds.
double firstVideoTime(const QString& path);
// How many video frames decode.
int decodedVideoFrames(const QString& path);
// What ffmpeg says while decoding every track of the movie to its end ("partial file", "Invalid NAL unit size"):
// empty for a movie that plays to its end; the reason when ffmpeg cannot run.
QString decodingErrors(const QString& path);
// Each video frame's mean brightness (0-255), in presentation order.
std::vector<double> frameBrightness(const QString& path);
// The picture shown at `seconds`, decoded (RGB888); null when there is none.
QImage frameAt(const QString& path, double seconds);
// The first audio track as 44.1 kHz mono float samples.
std::vector<float> audioSamples(const QString& path, EditLists editLists = EditLists::followed);
// The frequency of a steady tone, from its zero crossings.
double toneFrequency(const std::vector<float>& samples, int sampleRate);
double rootMeanSquare(const std::vector<float>& samples);

}  // namespace MovieProbe
