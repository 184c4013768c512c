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
};

Injuries::Injuries(const QImage &frame, const cartoon::FaceGeometry &face, int markMargin)
    : m(std::make_unique<Measured>())
{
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

        // The skin's light, where there is skin, spread to the rest from the skin nearest.
        const cartoon::PhotoDamage intact = cartoon::photoDamage(m->frame, face, 0, markMargin);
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
            cartoon::photoDamage(m->frame, m->face, band, m->markMargin);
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
            cover = cover.mul(m->room);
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
