/*
 * Inflates one stored asset. The stream is copied into a fixed input chunk whenever the decoder
 * has used up the last one, and each decoder call's output is appended to the result. The
 * decoder's result code then decides whether to finish, refill, drain more output or fail.
 */
#include "asset_table_decoder.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace shoji {

namespace {

constexpr std::size_t chunk_size = 4096;

struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}

runtime::Result<std::vector<std::uint8_t>> decode_stored_asset(std::span<std::uint8_t const> stream)
{
    std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder)
        return runtime::Error::from_message("cannot create a Brotli decoder");

    std::array<std::uint8_t, chunk_size> input;
    std::array<std::uint8_t, chunk_size> output;
    std::vector<std::uint8_t> plain;
    plain.reserve(stream.size());

    std::size_t consumed = 0;
    std::size_t available_in = 0;
    std::uint8_t const* next_in = input.data();
    for (;;) {
        // Refills only once the previous chunk is used up; a 10,000-byte stream arrives as chunks
        // of 4,096, 4,096 and 1,808 bytes.
        if (available_in == 0 && consumed < stream.size()) {
            available_in = std::min(chunk_size, stream.size() - consumed);
            std::memcpy(input.data(), stream.data() + consumed, available_in);
            consumed += available_in;
            next_in = input.data();
        }
        std::size_t available_out = output.size();
        std::uint8_t* next_out = output.data();
        auto result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        // Output is appended after every call, whatever the result, so the bytes of the final call
        // are kept before any return.
        plain.insert(plain.end(), output.data(), next_out);

        switch (result) {
        case BROTLI_DECODER_RESULT_SUCCESS:
            // The stream ended; bytes behind it make the entry invalid.
            if (available_in != 0 || consumed != stream.size())
                return runtime::Error::from_message("bytes follow the end of the Brotli stream");
            return plain;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
            // All input has already been handed over, so the stream is truncated; an empty stream
            // ends here on its first pass.
            if (consumed == stream.size())
                return runtime::Error::from_message("the Brotli stream ends early");
            break;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
            break;
        case BROTLI_DECODER_RESULT_ERROR:
            return runtime::Error::from_message(std::string("the Brotli stream is corrupt: ")
                + BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
        }
    }
}

}
