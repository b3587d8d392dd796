// CRasterImage: geometry, colour transforms and the unpacking of packed pixels.
// Geometric operations build a temporary image and move its buffers over (or into the
// destination), so pointers into the old pixel rows are invalid afterwards.
#include "RasterImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Copies one pixel (index for paletted images, colour for 24-bit ones) and its alpha.
void CopyPixel(const CRasterImage& src, LONG sx, LONG sy, CRasterImage& dst, LONG dx, LONG dy) {
    if (src.GetBitDepth() <= 8)
        dst.SetPixelIndex(dx, dy, src.GetPixelIndex(sx, sy));
    else
        dst.SetPixelColor(dx, dy, src.GetPixelColor(sx, sy, false), false);
    if (src.HasAlpha()) dst.AlphaSet(dx, dy, src.AlphaGet(sx, sy));
}

// A result image of the given size with this image's depth, type, settings and palette, and a
// cleared alpha plane when the source has one.
bool MakeLike(const CRasterImage& src, CRasterImage& tmp, LONG w, LONG h) {
    tmp.CopySettings(src);  // the resolution too, which Create writes into the header
    if (!tmp.Create(w, (DWORD)h, src.GetBitDepth(), src.GetType())) return false;
    tmp.SetPalette(src.GetPalette(), 256);
    if (src.HasAlpha() && !tmp.AlphaCreate()) return false;
    return true;
}

}  // namespace

bool CRasterImage::Flip() {
    if (!m_dib) return false;
    CRasterImage tmp(m_info.imageType);
    tmp.CopyFrom(*this, false, false, true);
    if (!tmp.IsValid()) return false;
    const DWORD h = GetHeight();
    for (DWORD i = 0; i < h; ++i) std::memcpy(tmp.GetBits(i), GetBits(h - 1 - i), m_info.rowStride);
    if (tmp.HasAlpha() && !tmp.AlphaFlip()) return false;
    return TakeOver(tmp);
}

bool CRasterImage::Mirror() {
    if (!m_dib) return false;
    CRasterImage tmp(m_info.imageType);
    tmp.CopyFrom(*this, false, false, true);
    if (!tmp.IsValid()) return false;
    const LONG w = m_header.biWidth, h = m_header.biHeight;
    for (LONG y = 0; y < h; ++y) {
        const BYTE* s = GetBits(y);
        BYTE* d = tmp.GetBits(y);
        switch (m_header.biBitCount) {
        case 8:
            for (LONG x = 0; x < w; ++x) d[x] = s[w - 1 - x];
            break;
        case 24:
            for (LONG x = 0; x < w; ++x) std::memcpy(d + 3 * x, s + 3 * (w - 1 - x), 3);
            break;
        default:
            for (LONG x = 0; x < w; ++x) tmp.SetPixelIndex(x, y, GetPixelIndex(w - 1 - x, y));
            break;
        }
    }
    if (tmp.HasAlpha() && !tmp.AlphaMirror()) return false;
    return TakeOver(tmp);
}

bool CRasterImage::TurnQuarter(bool clockwise, CRasterImage* dst) {
    const LONG w = m_header.biWidth, h = m_header.biHeight;
    CRasterImage tmp(m_info.imageType);
    if (!MakeLike(*this, tmp, h, w)) return false;
    // Clockwise as the picture is seen the right edge becomes the bottom edge; counter-clockwise
    // it becomes the top edge.
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            if (clockwise)
                CopyPixel(*this, x, y, tmp, y, w - 1 - x);
            else
                CopyPixel(*this, x, y, tmp, h - 1 - y, x);
        }
    return Deliver(tmp, dst);
}

bool CRasterImage::Rotate180(CRasterImage* dst) {
    if (!m_dib) return false;
    const LONG w = m_header.biWidth, h = m_header.biHeight;
    CRasterImage tmp(m_info.imageType);
    if (!MakeLike(*this, tmp, w, h)) return false;
    for (LONG y = 0; y < h; ++y) {
        m_info.progress = (LONG)(100LL * y / h);
        for (LONG x = 0; x < w; ++x) CopyPixel(*this, x, y, tmp, w - 1 - x, h - 1 - y);
    }
    return Deliver(tmp, dst);
}

bool CRasterImage::Rotate(float angle, CRasterImage* dst) {
    if (!m_dib) return false;
    // Quarter turns are exact: same pixels, swapped size, no border. The general path below
    // adds a two-pixel margin and resamples, which would misplace a vertical control's picture.
    double turns = std::fmod((double)angle, 360.0);
    if (turns < 0) turns += 360.0;
    if (turns == 0.0) {
        if (!dst) return true;
        dst->CopyFrom(*this);
        return dst->IsValid();
    }
    if (turns == 90.0) return TurnQuarter(true, dst);
    if (turns == 180.0) return Rotate180(dst);
    if (turns == 270.0) return TurnQuarter(false, dst);

    const double ang = -angle * std::acos(0.0) / 90.0;
    const double c = std::cos(ang), s = std::sin(ang);
    const LONG w = m_header.biWidth, h = m_header.biHeight;
    const double cx[3] = {(double)w, 0.0, (double)w}, cy[3] = {0.0, (double)h, (double)h};
    LONG left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < 3; ++i) {
        const LONG nx = (LONG)std::floor(cx[i] * c - cy[i] * s);
        const LONG ny = (LONG)std::floor(cx[i] * s + cy[i] * c);
        left = std::min(left, nx);
        right = std::max(right, nx);
        top = std::min(top, ny);
        bottom = std::max(bottom, ny);
    }
    right += 2;
    bottom += 2;
    const LONG nw = right - left, nh = bottom - top;
    CRasterImage tmp(m_info.imageType);
    if (!MakeLike(*this, tmp, nw, nh)) return false;
    for (LONG y = top; y <= bottom; ++y) {
        const LONG ny = y - top;
        m_info.progress = (LONG)(100LL * ny / nh);
        if (m_info.escape) return false;
        if (ny >= nh) break;
        for (LONG x = left; x <= right; ++x) {
            const LONG nx = x - left;
            if (nx >= nw) break;
            const LONG ox = (LONG)(x * c + y * s - 0.5);
            const LONG oy = (LONG)(y * c - x * s - 0.5);
            CopyPixel(*this, ox, oy, tmp, nx, ny);
        }
    }
    return Deliver(tmp, dst);
}

bool CRasterImage::Crop(LONG left, LONG top, LONG right, LONG bottom, CRasterImage* dst) {
    if (!m_dib) return false;
    const LONG w = m_header.biWidth, h = m_header.biHeight;
    left = std::clamp(left, 0, w);
    right = std::clamp(right, 0, w);
    top = std::clamp(top, 0, h);
    bottom = std::clamp(bottom, 0, h);
    if (left == right || top == bottom) return false;
    if (left > right) std::swap(left, right);
    // Top-down arguments become bottom-up rows.
    const LONG startY = std::min(h - top, h - bottom), endY = std::max(h - top, h - bottom);
    const LONG nw = right - left, nh = endY - startY;
    CRasterImage tmp(m_info.imageType);
    tmp.CopySettings(*this);
    if (!tmp.Create(nw, (DWORD)nh, m_header.biBitCount, m_info.imageType)) return false;
    tmp.SetXDpi(m_info.xDpi);
    tmp.SetYDpi(m_info.yDpi);
    tmp.SetPalette(GetPalette(), m_header.biClrUsed);
    tmp.m_info.keyIndex = m_info.keyIndex;
    tmp.m_info.keyColor = m_info.keyColor;
    // No progress is written here: with a destination the source is only read, and every thread
    // that paints a skin cuts parts out of the same pictures at once.
    for (LONG i = 0; i < nh; ++i) {
        if (m_header.biBitCount == 8 || m_header.biBitCount == 24) {
            const size_t bytesPerPixel = m_header.biBitCount / 8;
            std::memcpy(tmp.GetBits(i), GetBits(startY + i) + bytesPerPixel * left,
                        bytesPerPixel * nw);
        } else {
            for (LONG x = 0; x < nw; ++x) tmp.SetPixelIndex(x, i, GetPixelIndex(left + x, startY + i));
        }
    }
    if (m_alpha) {
        if (!tmp.AlphaCreate()) return false;
        for (LONG i = 0; i < nh; ++i)
            std::memcpy(tmp.m_alpha + (size_t)i * nw, m_alpha + (size_t)(startY + i) * w + left, nw);
    }
    return Deliver(tmp, dst);
}

bool CRasterImage::GrayScale() {
    if (!m_dib) return false;
    auto gray = [](BYTE r, BYTE g, BYTE b) { return (BYTE)((601 * g + 306 * r + 117 * b) >> 10); };
    const LONG w = m_header.biWidth, h = m_header.biHeight;
    if (m_header.biBitCount <= 8) {
        RGBQUAD* pal = GetPalette();
        for (DWORD i = 0; i < m_header.biClrUsed; ++i) {
            const BYTE v = gray(pal[i].rgbRed, pal[i].rgbGreen, pal[i].rgbBlue);
            pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = v;
        }
        ResetNearestCache();
        if (m_info.keyIndex != -1 && (DWORD)m_info.keyIndex < m_header.biClrUsed)
            m_info.keyIndex = pal[m_info.keyIndex].rgbBlue;
        if (m_header.biBitCount == 8) {
            for (LONG y = 0; y < h; ++y) {
                BYTE* row = GetBits(y);
                for (LONG x = 0; x < w; ++x) row[x] = pal[row[x]].rgbBlue;
            }
            SetGrayPalette();
            return true;
        }
        CRasterImage tmp(m_info.imageType);
        tmp.CopySettings(*this);
        if (!tmp.Create(w, (DWORD)h, 8, m_info.imageType)) return false;
        tmp.SetGrayPalette();
        for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x) tmp.SetPixelIndex(x, y, pal[GetPixelIndex(x, y)].rgbBlue);
        tmp.AlphaCopy(*this);
        return TakeOver(tmp);
    }
    CRasterImage tmp(m_info.imageType);
    tmp.CopySettings(*this);
    if (!tmp.Create(w, (DWORD)h, 8, m_info.imageType)) return false;
    tmp.SetGrayPalette();
    for (LONG y = 0; y < h; ++y) {
        const BYTE* s = GetBits(y);
        BYTE* d = tmp.GetBits(y);
        for (LONG x = 0; x < w; ++x) d[x] = gray(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
    }
    tmp.AlphaCopy(*this);
    return TakeOver(tmp);
}

bool CRasterImage::Negative() {
    if (!m_dib) return false;
    const LONG w = m_header.biWidth, h = m_header.biHeight;
    if (m_header.biBitCount <= 8) {
        if (HasGreyRamp()) {
            // Invert the indices so the grey ramp stays a ramp.
            const BYTE top = (BYTE)(m_header.biClrUsed - 1);
            for (LONG y = 0; y < h; ++y)
                for (LONG x = 0; x < w; ++x) SetPixelIndex(x, y, (BYTE)(top - GetPixelIndex(x, y)));
        } else {
            RGBQUAD* pal = GetPalette();
            for (DWORD i = 0; i < m_header.biClrUsed; ++i) {
                pal[i].rgbBlue = (BYTE)~pal[i].rgbBlue;
                pal[i].rgbGreen = (BYTE)~pal[i].rgbGreen;
                pal[i].rgbRed = (BYTE)~pal[i].rgbRed;
            }
            ResetNearestCache();
        }
        return true;
    }
    LONG x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (m_selection) {
        // Only the selection box, clamped to the picture.
        x0 = std::clamp(m_info.selectionBox.left, 0, w);
        x1 = std::clamp(m_info.selectionBox.right, 0, w);
        y0 = std::clamp(std::min(m_info.selectionBox.top, m_info.selectionBox.bottom), 0, h);
        y1 = std::clamp(std::max(m_info.selectionBox.top, m_info.selectionBox.bottom), 0, h);
    }
    for (LONG y = y0; y < y1; ++y) {
        BYTE* row = GetBits(y);
        for (LONG x = x0 * 3; x < x1 * 3; ++x) row[x] = (BYTE)~row[x];
    }
    m_info.keyColor.rgbBlue = (BYTE)~m_info.keyColor.rgbBlue;
    m_info.keyColor.rgbGreen = (BYTE)~m_info.keyColor.rgbGreen;
    m_info.keyColor.rgbRed = (BYTE)~m_info.keyColor.rgbRed;
    return true;
}

namespace {

// Extracts one channel and scales it to 8 bits: narrower fields are shifted up (five bits of
// 0x1F give 248), wider ones keep their top eight bits.
struct Channel {
    DWORD mask = 0;
    int shift = 0;
    int width = 0;
    explicit Channel(DWORD m) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        DWORD v = m >> shift;
        while (v) {  // the highest set bit bounds the field
            ++width;
            v >>= 1;
        }
    }
    BYTE Get(DWORD p) const {
        if (!mask) return 0;
        const DWORD v = (p & mask) >> shift;
        return width >= 8 ? (BYTE)(v >> (width - 8)) : (BYTE)(v << (8 - width));
    }
};

}  // namespace

void CRasterImage::UnpackBitfields(const BYTE* src, size_t srcSize, DWORD redMask, DWORD greenMask,
                                   DWORD blueMask, DWORD bpp) {
    if (!m_dib || !src || m_header.biBitCount != 24 || (bpp != 16 && bpp != 32)) return;
    const LONG w = m_header.biWidth, h = m_header.biHeight;
    const size_t srcStride = bpp == 16 ? ((size_t)w + 1) / 2 * 4 : (size_t)w * 4;
    if (srcSize < srcStride * h) return;
    const Channel r(redMask), g(greenMask), b(blueMask);
    // From the last row and pixel backwards, so the wider result may overwrite its own source.
    for (LONG y = h - 1; y >= 0; --y) {
        const BYTE* s = src + (size_t)y * srcStride;
        BYTE* d = GetBits(y);
        for (LONG x = w - 1; x >= 0; --x) {
            DWORD p;
            if (bpp == 16)
                p = (DWORD)s[2 * x] | ((DWORD)s[2 * x + 1] << 8);
            else
                p = (DWORD)s[4 * x] | ((DWORD)s[4 * x + 1] << 8) | ((DWORD)s[4 * x + 2] << 16) |
                    ((DWORD)s[4 * x + 3] << 24);
            d[3 * x] = b.Get(p);
            d[3 * x + 1] = g.Get(p);
            d[3 * x + 2] = r.Get(p);
        }
    }
}
