#pragma once

#include <runtime/result.h>

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace shoji {

// RGBA pixels, 4 bytes a pixel (red, green, blue, alpha), rows top to bottom.
// The bytes are either owned or a reference to constant bytes of the program.
class IconImage {
public:
    static IconImage referencing(std::span<std::uint8_t const> rgba, std::uint32_t width, std::uint32_t height)
    {
        return IconImage(rgba, width, height);
    }
    static IconImage owning(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height)
    {
        return IconImage(std::move(rgba), width, height);
    }

    std::span<std::uint8_t const> rgba() const;
    std::uint32_t width() const { return m_width; }
    std::uint32_t height() const { return m_height; }
    bool refers_to_constant_bytes() const { return m_pixels.index() == 0; }

    // Compares pixels and size, not where the bytes live.
    bool operator==(IconImage const& other) const;

private:
    template<typename Pixels>
    IconImage(Pixels pixels, std::uint32_t width, std::uint32_t height)
        : m_pixels(std::move(pixels))
        , m_width(width)
        , m_height(height)
    {
    }

    std::variant<std::span<std::uint8_t const>, std::vector<std::uint8_t>> m_pixels;
    std::uint32_t m_width;
    std::uint32_t m_height;
};

// The check the shell applies before it makes a window icon: both sides non-zero,
// a byte count that is a multiple of 4 and matches width × height pixels.
runtime::Result<void> validate_window_icon(IconImage const& icon);

}
