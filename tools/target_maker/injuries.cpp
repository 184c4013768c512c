// SPDX-License-Identifier: GPL-3.0-or-later
#include "injuries.h"

#include <QLineF>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <vector>

namespace maker {
namespace {

// A colour in linear light, in the order a QImage keeps its bytes: blue, green, red.
using Colour = cv::Vec3f;

// What each kind of mark lets through of the skin's own light, red, green and blue, at its
// deepest: a fresh bruise dark and red-violet, its older rim yellow-green, a slap red.
constexpr float kBruised[3] = {0.28f, 0.10f, 0.22f};
constexpr float kFading[3] = {0.72f, 0.80f, 0.42f};
constexpr float kFlushed[3] = {0.9f, 0.3f, 0.34f};
constexpr float kBlood[3] = {0.75f, 0.03f, 0.05f};
// How much of the light a wet glint gives back.
constexpr float kGlint = 0.3f;

// Skin this bright in linear light (about 0.6 as the photo stores it) is taken as fully lit: a
// white bandage there is white, and in shade as much darker as the skin is.
constexpr float kLitSkin = 0.3f;
// The face's light is its skin's luminance smoothed over this many eye distances: the shading of
// a cheek or a side-lit half, not the grain.
constexpr double kLightSpread = 0.25;
// A cartoon extra's shadow falls this far below it, this soft and this deep, in eye distances.
constexpr double kShadowDrop = 0.03;
constexpr double kShadowSpread = 0.04;
constexpr float kShadowDepth = 0.45f;
// The grain an extra is given back: the photo's detail finer than this many of its pixels.
constexpr double kGrainSpread = 2;
// Within this much either way of the skin's own light: what lies beyond is a nostril or an eyelash,
// not grain.
constexpr float kLeastGrain = 0.8f;
constexpr float kMostGrain = 1.25f;
// Nothing laid on is ever brighter than the brightest of the photo within about a face's width:
// cells this many pixels wide, each with its neighbours this many cells round it.
constexpr int kLightCell = 16;
constexpr int kLightReach = 4;
// The photo's blur is taken as at least this, and at most this, in its pixels.
constexpr double kSharpest = 0.5;
constexpr double kSoftest = 4;
// A photo without an edge to tell its blur by is taken as about as sharp as most photos are.
constexpr double kUsualBlur = 1;

float toLinear(int v)
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[std::size_t(i)] =
                float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table[std::size_t(std::clamp(v, 0, 255))];
}

int toStored(float v)
{
    const double c = std::clamp<double>(v, 0, 1);
    const double s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return int(std::lround(s * 255));
}

float luminance(const Colour &c)
{
    return 0.0722f * c[0] + 0.7152f * c[1] + 0.2126f * c[2];
}

cv::Mat3f linearOf(const QImage &rgb32)
{
    cv::Mat3f out(rgb32.height(), rgb32.width());
    for (int y = 0; y < rgb32.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb32.constScanLine(y));
        auto *to = out.ptr<Colour>(y);
        for (int x = 0; x < rgb32.width(); ++x)
            to[x] = Colour(toLinear(qBlue(line[x])), toLinear(qGreen(line[x])),
                           toLinear(qRed(line[x])));
    }
    return out;
}

cv::Mat1f alphaOf(const QImage &alpha8)
{
    cv::Mat1f out(alpha8.height(), alpha8.width());
    for (int y = 0; y < alpha8.height(); ++y) {
        const uchar *line = alpha8.constScanLine(y);
        auto *to = out.ptr<float>(y);
        for (int x = 0; x < alpha8.width(); ++x)
            to[x] = line[x] / 255.0f;
    }
    return out;
}

// A premultiplied layer's colour in linear light and its cover, apart, each blurred by sigma as
// the layer is: its colour taken from its paint alone, never from the nothing round it.
void split(const QImage &layer, double sigma, cv::Mat3f &colour, cv::Mat1f &cover)
{
    cv::Mat3f paint(layer.height(), layer.width());
    cover.create(layer.height(), layer.width());
    for (int y = 0; y < layer.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        auto *c = paint.ptr<Colour>(y);
        auto *a = cover.ptr<float>(y);
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb plain = qUnpremultiply(line[x]);
            a[x] = qAlpha(line[x]) / 255.0f;
            c[x] = Colour(toLinear(qBlue(plain)), toLinear(qGreen(plain)), toLinear(qRed(plain))) *
                   a[x];
        }
    }
    cv::GaussianBlur(paint, paint, cv::Size(), sigma, sigma, cv::BORDER_REPLICATE);
    cv::GaussianBlur(cover, cover, cv::Size(), sigma, sigma, cv::BORDER_REPLICATE);
    colour.create(paint.size());
    for (int y = 0; y < paint.rows; ++y)
        for (int x = 0; x < paint.cols; ++x)
            colour(y, x) = cover(y, x) > 1e-4f ? paint(y, x) / cover(y, x) : Colour();
}

cv::Mat1f blurred(const cv::Mat1f &image, double sigma)
{
    cv::Mat1f out;
    cv::GaussianBlur(image, out, cv::Size(), sigma, sigma, cv::BORDER_REPLICATE);
    return out;
}

cv::Mat1f luminanceOf(const cv::Mat3f &image)
{
    cv::Mat1f out(image.rows, image.cols);
    for (int y = 0; y < image.rows; ++y)
        for (int x = 0; x < image.cols; ++x)
            out(y, x) = luminance(image(y, x));
    return out;
}

// How blurred the photo is round its face: at its sharpest edges, how much steeper they are than
// the same blurred once more by a known Gaussian tells the spread of the blur they already had.
double blurOf(const cv::Mat1f &stored, const cv::Rect &around)
{
    constexpr double kMore = 1;
    const cv::Mat1f part = stored(around);
    const auto steepness = [](const cv::Mat1f &image) {
        cv::Mat1f gx, gy, steep;
        cv::Sobel(image, gx, CV_32F, 1, 0);
        cv::Sobel(image, gy, CV_32F, 0, 1);
        cv::magnitude(gx, gy, steep);
        return steep;
    };
    const cv::Mat1f steep = steepness(part);
    const cv::Mat1f steepBlurred = steepness(blurred(part, kMore));
    std::vector<float> all(steep.begin(), steep.end());
    if (all.size() < 16)
        return kUsualBlur;
    // The steepest tenth of the edges, where the photo has any.
    const auto tenth = all.begin() + std::ptrdiff_t(all.size() * 9 / 10);
    std::nth_element(all.begin(), tenth, all.end());
    const float least = std::max(*tenth, 0.08f);
    std::vector<double> spreads;
    for (int y = 1; y + 1 < steep.rows; ++y)
        for (int x = 1; x + 1 < steep.cols; ++x) {
            const float s = steep(y, x);
            if (s < least)
                continue;
            const double ratio = s / std::max(steepBlurred(y, x), 1e-6f);
            spreads.push_back(ratio > 1.01 ? kMore / std::sqrt(ratio * ratio - 1) : kSoftest);
        }
    if (spreads.empty())
        return kUsualBlur;
    const auto middle = spreads.begin() + std::ptrdiff_t(spreads.size() / 2);
    std::nth_element(spreads.begin(), middle, spreads.end());
    return *middle;
}

// The brightest luminance (as the photo stores it) round each pixel.
cv::Mat1f brightestOf(const cv::Mat1f &stored, int cell)
{
    cv::Mat1f small;
    cv::resize(stored, small,
               cv::Size(std::max(1, stored.cols / cell), std::max(1, stored.rows / cell)), 0, 0,
               cv::INTER_AREA);
    cv::Mat1f most;
    cv::dilate(small, most,
               cv::getStructuringElement(cv::MORPH_RECT,
                                         cv::Size(2 * kLightReach + 1, 2 * kLightReach + 1)));
    // Blending neighbouring cells keeps it at or under the brightest round.
    cv::Mat1f out;
    cv::resize(most, out, stored.size(), 0, 0, cv::INTER_LINEAR);
    return out;
}

bool colourlessPhoto(const QImage &picture)
{
    qsizetype coloured = 0;
    qsizetype looked = 0;
    for (int y = 0; y < picture.height(); y += 2) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); x += 2, ++looked) {
            const QRgb c = line[x];
            const int spread =
                std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)});
            coloured += spread > 12;
        }
    }
    return coloured * 200 <= looked;
}

// The skin's colour is told by its chromaticity in linear light, which shade and dimness leave
// as it is, modelled by a Gaussian fitted to samples on the cheeks, the forehead and the nose;
// a pixel is skin within this many of its spreads, and not beyond this many.
constexpr double kSkinWithin = 2;
constexpr double kSkinBeyond = 3.5;
// Within this many eye distances of an eye the skin may be this much further from the cheeks'.
constexpr double kLidReach = 0.7;
constexpr double kLidLooser = 0.8;
// However alike the samples, the skin's chromaticity spreads at least this much: a grey photo, or
// a face lit evenly, still takes its own slight shifts of colour as skin.
constexpr double kLeastChromaSpread = 0.012;
// A samples' robust spread is this many median deviations; what lies beyond three of them (a
// hand over one cheek, a lock of hair on the forehead) is left out of the model.
constexpr double kMadToSpread = 1.4826;
constexpr double kSampleOutlier = 3;
// Skin under this share of the light of the skin round it is a beard, a brow, a dark lens or a
// frame, a nostril: not skin for a mark. Over the second share it is skin whatever its depth.
constexpr float kDarkest = 0.22f;
constexpr float kDarkSkin = 0.4f;

cv::Vec2f chromaOf(const Colour &c)
{
    const float sum = std::max(c[0] + c[1] + c[2], 1e-4f);
    return {c[2] / sum, c[1] / sum}; // red and green shares
}

float median(std::vector<float> v)
{
    if (v.empty())
        return 0;
    const auto middle = v.begin() + std::ptrdiff_t(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

// 1 on the person's own skin, 0 on what is not (a hand before the face, a lens, a beard, hair,
// the backdrop), soft between; from the colour of the skin between the landmarks.
cv::Mat1f skinMaskOf(const cv::Mat3f &linear, const cv::Mat1f &lum, const std::vector<QPointF> &pt,
                     double pixelScale)
{
    const auto at = [&](int i) { return pt[std::size_t(i)] * pixelScale; };
    const auto mix = [](QPointF a, QPointF b, double t) { return a + (b - a) * t; };
    const QPointF eyeL = (at(36) + at(39)) / 2;
    const QPointF eyeR = (at(42) + at(45)) / 2;
    const double d = std::max(1.0, QLineF(eyeL, eyeR).length());
    const QPointF down = [&] {
        const QPointF a = (eyeR - eyeL) / d;
        return QPointF(-a.y(), a.x());
    }();
    // The cheeks below the eyes and clear of the nose, the forehead above the brows, the bridge.
    const struct
    {
        QPointF centre;
        double radius;
    } regions[] = {{mix(at(2), at(31), 0.5), 0.16 * d},
                   {mix(at(14), at(35), 0.5), 0.16 * d},
                   {mix(at(21), at(22), 0.5) - down * (0.2 * d), 0.1 * d},
                   {mix(at(28), at(29), 0.5), 0.07 * d}};
    std::vector<cv::Vec2f> samples;
    for (const auto &region : regions) {
        const int r = int(std::ceil(region.radius));
        for (int y = int(region.centre.y()) - r; y <= int(region.centre.y()) + r; ++y)
            for (int x = int(region.centre.x()) - r; x <= int(region.centre.x()) + r; ++x) {
                if (x < 0 || y < 0 || x >= lum.cols || y >= lum.rows ||
                    QLineF(QPointF(x + 0.5, y + 0.5), region.centre).length() > region.radius ||
                    lum(y, x) < 0.004f)
                    continue;
                samples.push_back(chromaOf(linear(y, x)));
            }
    }
    if (samples.size() < 20)
        return cv::Mat1f::ones(lum.size());
    // A robust middle and spread first, then the Gaussian of the samples near them.
    std::vector<float> reds, greens;
    for (const cv::Vec2f &s : samples) {
        reds.push_back(s[0]);
        greens.push_back(s[1]);
    }
    const cv::Vec2f middle(median(reds), median(greens));
    std::vector<float> offRed, offGreen;
    for (const cv::Vec2f &s : samples) {
        offRed.push_back(std::abs(s[0] - middle[0]));
        offGreen.push_back(std::abs(s[1] - middle[1]));
    }
    const double spreadRed = std::max(kLeastChromaSpread, kMadToSpread * double(median(offRed)));
    const double spreadGreen =
        std::max(kLeastChromaSpread, kMadToSpread * double(median(offGreen)));
    cv::Mat1d kept(0, 2);
    for (const cv::Vec2f &s : samples)
        if (std::abs(s[0] - middle[0]) <= kSampleOutlier * spreadRed &&
            std::abs(s[1] - middle[1]) <= kSampleOutlier * spreadGreen)
            kept.push_back(cv::Mat1d(1, 2, std::array<double, 2>{s[0], s[1]}.data()));
    if (kept.rows < 20)
        return cv::Mat1f::ones(lum.size());
    cv::Mat covariance, mean;
    cv::calcCovarMatrix(kept, covariance, mean,
                        cv::COVAR_NORMAL | cv::COVAR_ROWS | cv::COVAR_SCALE);
    const double least = kLeastChromaSpread * kLeastChromaSpread;
    covariance.at<double>(0, 0) += least;
    covariance.at<double>(1, 1) += least;
    const cv::Matx22d inverse = cv::Matx22d(covariance).inv();
    const cv::Vec2d centre(mean.at<double>(0, 0), mean.at<double>(0, 1));

    const auto nearEyes = [&](int y, int x) {
        const QPointF p(x + 0.5, y + 0.5);
        return std::clamp(1 - std::min(QLineF(p, eyeL).length(), QLineF(p, eyeR).length()) /
                                  (kLidReach * d),
                          0.0, 1.0);
    };
    cv::Mat1f mask(lum.size());
    for (int y = 0; y < lum.rows; ++y)
        for (int x = 0; x < lum.cols; ++x) {
            const cv::Vec2f c = chromaOf(linear(y, x));
            const cv::Vec2d v(c[0] - centre[0], c[1] - centre[1]);
            const double distance = std::sqrt((v.t() * (inverse * v))(0));
            // The lids and the skin round the eyes are redder and thinner than the cheeks'.
            const double looser = 1 + kLidLooser * nearEyes(y, x);
            mask(y, x) = float(std::clamp((kSkinBeyond * looser - distance) /
                                              ((kSkinBeyond - kSkinWithin) * looser),
                                          0.0, 1.0));
        }
    // Too dark against the skin round it: the skin's light, from the skin alone, spread smoothly.
    const double spread = 0.25 * d;
    cv::Mat1f weight, lit;
    cv::GaussianBlur(mask, weight, cv::Size(), spread, spread, cv::BORDER_REPLICATE);
    cv::GaussianBlur(cv::Mat1f(lum.mul(mask)), lit, cv::Size(), spread, spread,
                     cv::BORDER_REPLICATE);
    for (int y = 0; y < lum.rows; ++y)
        for (int x = 0; x < lum.cols; ++x) {
            if (weight(y, x) < 1e-3f)
                continue;
            const float share = lum(y, x) / std::max(lit(y, x) / weight(y, x), 1e-5f);
            mask(y, x) *= std::clamp((share - kDarkest) / (kDarkSkin - kDarkest), 0.0f, 1.0f);
        }
    // Specks of skin colour in what is not skin (a hand's or a beard's grain) are not skin, and
    // specks of not-skin within the skin (a pore, a fleck of noise) are; a hand or a lens is
    // wider than either.
    const int speck = std::max(3, int(std::lround(0.05 * d)) | 1);
    const cv::Mat round = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(speck, speck));
    cv::morphologyEx(mask, mask, cv::MORPH_OPEN, round);
    cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, round);
    return mask;
}

} // namespace

struct Injuries::Measured
{
    QImage frame;
    cartoon::FaceGeometry face;
    int markMargin = 0;
    double pixelScale = 1;
    double eyes = 1; // eye distance, in the frame's own pixels
    double blur = 1; // in the frame's own pixels
    bool grey = false;
    cv::Mat1f light;     // 0 to 1: how lit the skin is round each pixel
    cv::Mat1f brightest; // as the photo stores it, 0 to 1
    cv::Mat1f room;      // 1 where marks may go, 0 within the margin of the frame's edge
    QImage skin;         // alpha: the person's own skin, told by its colour
    cv::Mat1f wettable;  // where blood may run: the skin and the lips
};

Injuries::Injuries(const QImage &frame, const cartoon::FaceGeometry &face, int markMargin)
    : m(std::make_unique<Measured>())
{
    // A frame is small work, done on this thread alone: OpenCV's own pool of threads, which
    // fails to start when memory is short and then ends the program from a thread of its own, is
    // never asked for.
    static const bool sequential = [] {
        cv::setNumThreads(1);
        return true;
    }();
    Q_UNUSED(sequential)
    m->frame = frame.convertToFormat(QImage::Format_RGB32);
    m->face = face;
    m->markMargin = markMargin;
    m->pixelScale = frame.devicePixelRatio();
    m->eyes = std::max<qreal>(1, QLineF(face.eyeLeft, face.eyeRight).length()) * m->pixelScale;
    if (m->frame.isNull())
        return;
    try {
        m->grey = colourlessPhoto(m->frame);
        const cv::Mat3f linear = linearOf(m->frame);
        const cv::Mat1f lum = luminanceOf(linear);
        cv::Mat1f stored(lum.size());
        for (int y = 0; y < lum.rows; ++y)
            for (int x = 0; x < lum.cols; ++x)
                stored(y, x) = toStored(lum(y, x)) / 255.0f;
        const QRectF part = cartoon::damagedPart(face);
        const cv::Rect around =
            cv::Rect(int(part.left() * m->pixelScale), int(part.top() * m->pixelScale),
                     int(part.width() * m->pixelScale), int(part.height() * m->pixelScale)) &
            cv::Rect(0, 0, lum.cols, lum.rows);
        m->blur = std::clamp(around.area() > 0 ? blurOf(stored, around) : kSharpest,
                             kSharpest * m->pixelScale, kSoftest * m->pixelScale);
        m->brightest = brightestOf(stored, kLightCell * std::max(1, int(m->pixelScale)));

        {
            const cv::Mat1f mask =
                skinMaskOf(linear, lum, cartoon::facePoints(face), m->pixelScale);
            m->skin = QImage(lum.cols, lum.rows, QImage::Format_Alpha8);
            if (m->skin.isNull())
                throw std::bad_alloc();
            m->skin.setDevicePixelRatio(m->pixelScale);
            for (int y = 0; y < lum.rows; ++y) {
                uchar *line = m->skin.scanLine(y);
                for (int x = 0; x < lum.cols; ++x)
                    line[x] = uchar(std::lround(mask(y, x) * 255));
            }
        }
        {
            // The lips are not skin-coloured, but a split lip bleeds on them.
            cv::Mat1f lips = cv::Mat1f::zeros(lum.size());
            std::vector<cv::Point> mouth;
            const std::vector<QPointF> pt = cartoon::facePoints(face);
            for (int i = 48; i <= 59; ++i)
                mouth.emplace_back(int(std::lround(pt[std::size_t(i)].x() * m->pixelScale)),
                                   int(std::lround(pt[std::size_t(i)].y() * m->pixelScale)));
            cv::fillPoly(lips, std::vector<std::vector<cv::Point>>{mouth}, 1.0);
            m->wettable = alphaOf(m->skin);
            m->wettable = cv::Mat1f(cv::max(m->wettable, lips));
        }
        // The skin's light, where there is skin, spread to the rest from the skin nearest.
        const cartoon::PhotoDamage intact =
            cartoon::photoDamage(m->frame, face, 0, markMargin, m->skin);
        if (intact.skin.isNull())
            throw std::bad_alloc();
        const cv::Mat1f skin = alphaOf(intact.skin);
        const double spread = kLightSpread * m->eyes;
        const cv::Mat1f weight = blurred(skin, spread);
        const cv::Mat1f lit = blurred(cv::Mat1f(lum.mul(skin)), spread);
        const double meanSkin = cv::sum(lum.mul(skin))[0] / std::max(1.0, cv::sum(skin)[0]);
        m->light.create(lum.size());
        for (int y = 0; y < lum.rows; ++y)
            for (int x = 0; x < lum.cols; ++x) {
                const float w = weight(y, x);
                const float l = w > 1e-3f ? lit(y, x) / w : float(meanSkin);
                m->light(y, x) = std::min(1.0f, l / kLitSkin);
            }
        m->room = cv::Mat1f::zeros(lum.size());
        const int margin = int(std::ceil(markMargin * m->pixelScale));
        const cv::Rect inside(margin, margin, lum.cols - 2 * margin, lum.rows - 2 * margin);
        if (inside.area() > 0)
            m->room(inside).setTo(1.0f);
    } catch (const std::exception &) {
        m->frame = QImage();
    }
}

Injuries::~Injuries() = default;

double Injuries::blur() const
{
    return m->blur / m->pixelScale;
}

bool Injuries::colourless() const
{
    return m->grey;
}

QImage Injuries::band(int band) const
{
    if (m->frame.isNull())
        return {};
    try {
        const cartoon::PhotoDamage damage =
            cartoon::photoDamage(m->frame, m->face, band, m->markMargin, m->skin);
        if (damage.swollen.isNull())
            return {};
        cv::Mat3f out = linearOf(damage.swollen);
        const cv::Mat1f grain = [&] {
            const cv::Mat1f lum = luminanceOf(out);
            const cv::Mat1f smooth = blurred(lum, kGrainSpread * m->pixelScale);
            cv::Mat1f ratio(lum.size());
            for (int y = 0; y < lum.rows; ++y)
                for (int x = 0; x < lum.cols; ++x)
                    ratio(y, x) = std::clamp(lum(y, x) / std::max(smooth(y, x), 1e-4f), kLeastGrain,
                                             kMostGrain);
            return ratio;
        }();
        // Every mark as soft as the photo's own sharpest edges, and none in the margin.
        const auto soft = [&](const cv::Mat1f &cover) {
            return cv::Mat1f(blurred(cover, m->blur).mul(m->room));
        };
        const auto through = [&](const float *rgb) {
            Colour c(rgb[2], rgb[1], rgb[0]);
            if (m->grey)
                c = Colour::all(luminance(c));
            return c;
        };
        cv::Mat1f changed = cv::Mat1f::zeros(out.size());

        // In the skin: each mark lets through only part of the skin's own light, and its
        // softened edge ends where the skin does.
        const cv::Mat1f skin = alphaOf(damage.skin);
        for (const auto &[layer, rgb] :
             {std::pair{&damage.fading, kFading}, std::pair{&damage.flushed, kFlushed},
              std::pair{&damage.bruised, kBruised}}) {
            const cv::Mat1f cover = soft(alphaOf(*layer)).mul(skin);
            const Colour passes = through(rgb);
            for (int y = 0; y < out.rows; ++y)
                for (int x = 0; x < out.cols; ++x) {
                    const float a = cover(y, x);
                    if (a <= 0)
                        continue;
                    Colour &c = out(y, x);
                    for (int i = 0; i < 3; ++i)
                        c[i] *= 1 - a * (1 - passes[i]);
                    changed(y, x) = std::max(changed(y, x), a);
                }
        }

        // The cartoon's extras, on the skin and round the head: laid over it in the face's light,
        // with its grain and a soft shadow below, and never brighter than the photo round it.
        {
            cv::Mat3f colour;
            cv::Mat1f cover;
            split(damage.extras, m->blur, colour, cover);
            cover = cover.mul(m->room);
            {
                cv::Mat1f cast = blurred(cover, kShadowSpread * m->eyes);
                const cv::Mat drop =
                    (cv::Mat_<double>(2, 3) << 1, 0, 0, 0, 1, kShadowDrop * m->eyes);
                cv::warpAffine(cast, cast, drop, cast.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                               0);
                cast = cast.mul(m->room);
                for (int y = 0; y < out.rows; ++y)
                    for (int x = 0; x < out.cols; ++x) {
                        const float s = cast(y, x) * (1 - cover(y, x)) * kShadowDepth;
                        if (s <= 0)
                            continue;
                        out(y, x) *= 1 - s;
                        changed(y, x) = std::max(changed(y, x), s);
                    }
            }
            for (int y = 0; y < out.rows; ++y)
                for (int x = 0; x < out.cols; ++x) {
                    const float a = cover(y, x);
                    if (a <= 0)
                        continue;
                    Colour paint = colour(y, x) * (m->light(y, x) * grain(y, x));
                    if (m->grey)
                        paint = Colour::all(luminance(paint));
                    Colour &c = out(y, x);
                    c = c * (1 - a) + paint * a;
                    const float most = m->brightest(y, x);
                    const float now = toStored(luminance(c)) / 255.0f;
                    if (now > most && now > 0)
                        c *= toLinear(int(most * 255)) / std::max(luminance(c), 1e-6f);
                    changed(y, x) = std::max(changed(y, x), a);
                }
        }
        // Blood is a film on the skin: it lets through the skin's red alone, darker in shade
        // as the skin is, with the light's glint on it where the cartoon draws one.
        {
            cv::Mat3f colour;
            cv::Mat1f cover;
            split(damage.wet, m->blur, colour, cover);
            cover = cover.mul(m->room).mul(m->wettable);
            const Colour blood(toLinear(cartoon::kBloodColour.blue()),
                               toLinear(cartoon::kBloodColour.green()),
                               toLinear(cartoon::kBloodColour.red()));
            const Colour film = through(kBlood);
            for (int y = 0; y < out.rows; ++y)
                for (int x = 0; x < out.cols; ++x) {
                    const float a = cover(y, x);
                    if (a <= 0)
                        continue;
                    const Colour &paint = colour(y, x);
                    const float glint = std::min({paint[0], paint[1], paint[2]}) * film[0];
                    Colour passes;
                    for (int i = 0; i < 3; ++i)
                        passes[i] = std::min(1.0f, paint[i] * film[i] / blood[i]);
                    if (m->grey)
                        passes = Colour::all(luminance(passes));
                    Colour &c = out(y, x);
                    for (int i = 0; i < 3; ++i)
                        c[i] =
                            c[i] * (1 - a * (1 - passes[i])) + a * glint * kGlint * m->light(y, x);
                    changed(y, x) = std::max(changed(y, x), a);
                }
        }

        QImage picture = damage.swollen;
        for (int y = 0; y < out.rows; ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < out.cols; ++x) {
                if (changed(y, x) <= 0)
                    continue;
                const Colour &c = out(y, x);
                line[x] = qRgb(toStored(c[2]), toStored(c[1]), toStored(c[0]));
            }
        }
        return picture;
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace maker
