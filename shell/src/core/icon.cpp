/*
 * An icon's pixels are either borrowed or owned; rgba() gives one view over either. Equality and
 * the window-icon check both work through that view, and the check requires four bytes per pixel
 * in a non-empty width × height image.
 */
#include <shoji/icon.h>

#include <algorithm>

namespace shoji {

std::span<std::uint8_t const> IconImage::rgba() const
{
    // The borrowed span is returned as it is, and otherwise a view of the owned vector.
    if (auto const* borrowed = std::get_if<std::span<std::uint8_t const>>(&m_pixels))
        return *borrowed;
    return std::get<std::vector<std::uint8_t>>(m_pixels);
}

bool IconImage::operator==(IconImage const& other) const
{
    auto mine = rgba();
    auto theirs = other.rgba();
    // Borrowed and owned pixels compare equal when their dimensions and bytes match, because both
    // sides are read through rgba().
    return m_width == other.m_width && m_height == other.m_height && std::ranges::equal(mine, theirs);
}

runtime::Result<void> validate_window_icon(IconImage const& icon)
{
    auto const bytes = icon.rgba().size();
    if (icon.width() == 0 || icon.height() == 0)
        return runtime::Error::from_message("icon has a zero dimension");
    if (bytes % 4 != 0)
        return runtime::Error::from_message("icon byte count is not a multiple of 4");
    // The product is taken in 64 bits. A 16×16 icon needs 1024 bytes, which is 256 pixels.
    if (bytes / 4 != std::uint64_t(icon.width()) * icon.height())
        return runtime::Error::from_message("icon pixel count does not match its dimensions");
    return {};
}

}
