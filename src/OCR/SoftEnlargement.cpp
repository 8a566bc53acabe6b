/*
 * Enlarges an image in two passes, one along each axis, which a Gaussian allows. One kernel, built
 * from the factor, is folded into lists of source pixels and weights, a set for the width and a
 * set for the height. The first pass fills an intermediate image of full width and source height,
 * and the second reads that to make the result.
 */
#include "OCR/SoftEnlargement.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace SoftEnlargement {

namespace {

// A normalised Gaussian kernel of standard deviation `sigma`, in 16.16 fixed point, reaching three deviations out.
std::vector<int> kernel(double sigma)
{
    // Factor 2 gives a deviation of 0.9, so the radius is 3 and there are 7 weights.
    const int radius = int(std::ceil(3 * sigma));
    std::vector<double> weights;
    double sum = 0;
    for (int k = -radius; k <= radius; ++k) {
        weights.push_back(std::exp(-(k * k) / (2 * sigma * sigma)));
        sum += weights.back();
    }
    // Divided by their sum, the weights add up to 65536 apart from rounding, so a flat area keeps
    // its grey.
    std::vector<int> fixed;
    for (const double weight : weights)
        fixed.push_back(int(std::lround(weight / sum * 65536)));
    return fixed;
}

// Repeating each pixel `factor` times and then blurring is the same as weighing a few source pixels for each
// enlarged one: the taps (source index, weight) of every enlarged position along one axis.
struct Tap
{
    int source = 0;
    int weight = 0;
};

std::vector<std::vector<Tap>> taps(int sourceLength, int factor, const std::vector<int>& weights)
{
    const int radius = int(weights.size() / 2);
    std::vector<std::vector<Tap>> result(std::size_t(sourceLength * factor));
    for (int x = 0; x < sourceLength * factor; ++x) {
        std::vector<Tap>& list = result[std::size_t(x)];
        for (int k = -radius; k <= radius; ++k) {
            // Positions past an end are held at the edge pixel. For factor 2 and radius 3, x = 0
            // meets sources 0, 0, 0, 0, 0, 1, 1, which become two taps. Sources never decrease
            // with k, so comparing with the last tap is enough to merge them.
            const int source = std::clamp(x + k, 0, sourceLength * factor - 1) / factor;
            if (!list.empty() && list.back().source == source)
                list.back().weight += weights[std::size_t(k + radius)];
            else
                list.push_back({source, weights[std::size_t(k + radius)]});
        }
    }
    return result;
}

uchar weighed(qint64 sum)
{
    // Adding 32768, half of 65536, rounds to the nearest grey instead of down.
    return uchar(std::clamp<qint64>((sum + 32768) >> 16, 0, 255));
}

}  // namespace

QImage enlarged(const QImage& image, int factor)
{
    if (factor <= 1 || image.isNull())
        return image;
    Q_ASSERT(image.format() == QImage::Format_RGBA8888 || image.format() == QImage::Format_Grayscale8);
    const int channels = image.format() == QImage::Format_Grayscale8 ? 1 : 4;
    const std::vector<int> weights = kernel(0.45 * factor);
    const std::vector<std::vector<Tap>> across = taps(image.width(), factor, weights);
    const std::vector<std::vector<Tap>> down = taps(image.height(), factor, weights);
    // Across first, into rows as wide as the result; then down.
    QImage wide(image.width() * factor, image.height(), image.format());
    for (int y = 0; y < image.height(); ++y) {
        const uchar* in = image.constScanLine(y);
        uchar* out = wide.scanLine(y);
        for (int x = 0; x < wide.width(); ++x) {
            for (int c = 0; c < channels; ++c) {
                qint64 sum = 0;
                for (const Tap& tap : across[std::size_t(x)])
                    sum += qint64(tap.weight) * in[tap.source * channels + c];
                out[x * channels + c] = weighed(sum);
            }
        }
    }
    QImage result(wide.width(), image.height() * factor, image.format());
    // The second pass can go byte by byte: byte i is the same channel in every row, and padding at
    // a row's end stays out.
    const int rowBytes = wide.width() * channels;
    for (int y = 0; y < result.height(); ++y) {
        uchar* out = result.scanLine(y);
        const std::vector<Tap>& column = down[std::size_t(y)];
        for (int i = 0; i < rowBytes; ++i) {
            qint64 sum = 0;
            for (const Tap& tap : column)
                sum += qint64(tap.weight) * wide.constScanLine(tap.source)[i];
            out[i] = weighed(sum);
        }
    }
    return result;
}

}  // namespace SoftEnlargement
