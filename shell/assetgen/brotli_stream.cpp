/*
 * Decides how front-end files are compressed and compresses each into one Brotli stream.
 * content_for_key picks text or generic encoder mode from the key's extension. compress runs one
 * encoder at maximum quality with a fixed 22-bit window and drains all output in a single
 * finishing loop. It then checks the stream's header before returning the bytes.
 */
#include "brotli_stream.h"

#include "core/ascii_case.h"

#include <brotli/encode.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <memory>

namespace assetgen {

namespace {

// Used as LGWIN below; declares_22_bit_window checks the header against this value, so a change
// here needs a matching change there.
constexpr int window_bits = 22;

// Lets unique_ptr destroy the encoder on every return path of compress, the error returns
// included.
struct EncoderDeleter {
    void operator()(BrotliEncoderState* state) const { BrotliEncoderDestroyInstance(state); }
};

// WBITS 22 is the bit 1 followed by the three bits 1, 0, 1 of n = 22 - 17 (RFC 7932,
// section 9.1): the stream's first four bits in reading order are 1, 1, 0, 1.
bool declares_22_bit_window(std::span<unsigned char const> stream)
{
    // An empty stream fails the check instead of reading stream[0].
    return !stream.empty() && (stream[0] & 0x0f) == 0x0b;
}

}

Content content_for_key(std::string_view key)
{
    static constexpr std::string_view text_extensions[] = { ".html", ".htm", ".css", ".js", ".mjs", ".json", ".map",
        ".svg", ".txt", ".xml", ".csv", ".md" };
    // With no '/' in the key, rfind gives npos and npos + 1 wraps to 0, so the whole key is the
    // name. "index.HTML" gives extension ".HTML", lowered to ".html", which is Text.
    auto name = key.substr(key.rfind('/') + 1);
    auto dot = name.rfind('.');
    // A name without a dot, such as "/LICENSE", is Binary. A leading dot counts, so the name ".js"
    // is Text.
    if (dot == std::string_view::npos)
        return Content::Binary;
    auto extension = shoji::to_ascii_lowercase(name.substr(dot));
    return std::find(std::begin(text_extensions), std::end(text_extensions), extension) != std::end(text_extensions)
        ? Content::Text
        : Content::Binary;
}

runtime::Result<std::vector<unsigned char>> compress(std::span<unsigned char const> plain, Content content)
{
    std::unique_ptr<BrotliEncoderState, EncoderDeleter> encoder(BrotliEncoderCreateInstance(nullptr, nullptr, nullptr));
    if (!encoder)
        return runtime::Error::from_message("cannot create a Brotli encoder");
    auto* state = encoder.get();
    BrotliEncoderSetParameter(state, BROTLI_PARAM_QUALITY, BROTLI_MAX_QUALITY);
    BrotliEncoderSetParameter(state, BROTLI_PARAM_LGWIN, window_bits);
    // Large-window streams are an extension outside RFC 7932; leaving it off keeps the stream
    // readable by standard decoders.
    BrotliEncoderSetParameter(state, BROTLI_PARAM_LARGE_WINDOW, BROTLI_FALSE);
    BrotliEncoderSetParameter(state, BROTLI_PARAM_MODE, content == Content::Text ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC);
    // The hint is a uint32, so inputs over 1 GiB are hinted as 1 GiB (1u << 30) instead of
    // wrapping.
    BrotliEncoderSetParameter(state, BROTLI_PARAM_SIZE_HINT, static_cast<std::uint32_t>(std::min<std::size_t>(plain.size(), 1u << 30)));

    std::vector<unsigned char> stream;
    std::size_t available_in = plain.size();
    auto const* next_in = plain.data();
    while (!BrotliEncoderIsFinished(state)) {
        std::size_t available_out = 0;
        // All input is offered at once with FINISH and no output buffer. The encoder holds its
        // output internally, and TakeOutput drains it on each turn until IsFinished.
        if (!BrotliEncoderCompressStream(state, BROTLI_OPERATION_FINISH, &available_in, &next_in, &available_out, nullptr, nullptr))
            return runtime::Error::from_message("the Brotli encoder failed");
        std::size_t size = 0;
        auto const* output = BrotliEncoderTakeOutput(state, &size);
        stream.insert(stream.end(), output, output + size);
    }

    // The table promises a 22-bit window for every stream, the smallest included.
    if (!declares_22_bit_window(stream))
        return runtime::Error::from_message("the Brotli encoder did not declare a 22-bit window");
    return stream;
}

}
