// Test access to what the image classes keep for their own operations: the image settings that
// only the class and its decoders change, a memory stream's buffer, a line iterator's row.
#pragma once

#include "ImageCodecs.h"

#include <cstring>

class CRasterImageProbe : public CRasterImage {
public:
    using CRasterImage::CRasterImage;
    explicit CRasterImageProbe(const CRasterImage& src) : CRasterImage(src) {}

    void SetEnabled(bool enabled) { m_info.enabled = enabled; }
    void SetEscapeFlag(LONG escape) { m_info.escape = escape; }
    void SetAlphaMaximum(BYTE maximum) { m_info.alphaMax = maximum; }
    void SetPaletteAlpha(bool on) { m_info.paletteAlpha = on; }
    LONG XDpi() const { return m_info.xDpi; }
    const BITMAPINFOHEADER& Header() const { return m_header; }
    // The header written at the head of the DIB block.
    BITMAPINFOHEADER BlockHeader() const {
        BITMAPINFOHEADER h{};
        if (m_dib) std::memcpy(&h, m_dib, sizeof(h));
        return h;
    }
    bool HasGreyPalette() const { return HasGreyRamp(); }
};

class CImageMemoryStreamProbe : public CImageMemoryStream {
public:
    size_t Capacity() const { return m_capacity; }
};

class CImageLineIteratorProbe : public CImageLineIterator {
public:
    using CImageLineIterator::CImageLineIterator;
    LONG Row() const { return m_y; }
    const BYTE* RowPointer() const { return m_row; }
};
