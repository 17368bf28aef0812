// Reading a stream whole, over a stream that gives its chunks one a read and then
// ends or fails: a read error after some chunks is an error, never a short whole.
#include "gio/input_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the stream gives: its chunks in order (a chunk longer than a read asks for
// fills several reads), then the end, or an error with `failure` as its message.
struct StreamScript {
    std::deque<std::string> chunks;
    std::optional<std::string> failure;
};

}

G_DECLARE_FINAL_TYPE(TolvanScriptedStream, tolvan_scripted_stream, TOLVAN, SCRIPTED_STREAM, GInputStream)

struct _TolvanScriptedStream {
    GInputStream parent;
    StreamScript* script;
};

G_DEFINE_TYPE(TolvanScriptedStream, tolvan_scripted_stream, G_TYPE_INPUT_STREAM)

static gssize tolvan_scripted_stream_read(GInputStream* stream, void* buffer, gsize count, GCancellable*, GError** error)
{
    auto& script = *TOLVAN_SCRIPTED_STREAM(stream)->script;
    if (script.chunks.empty()) {
        if (!script.failure)
            return 0;
        g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, script.failure->c_str());
        return -1;
    }
    auto& chunk = script.chunks.front();
    auto const given = std::min(count, gsize(chunk.size()));
    std::memcpy(buffer, chunk.data(), given);
    chunk.erase(0, given);
    if (chunk.empty())
        script.chunks.pop_front();
    return gssize(given);
}

static void tolvan_scripted_stream_class_init(TolvanScriptedStreamClass* type)
{
    G_INPUT_STREAM_CLASS(type)->read_fn = tolvan_scripted_stream_read;
}

static void tolvan_scripted_stream_init(TolvanScriptedStream*) { }

namespace {

runtime::Result<shoji::Bytes> read_scripted(StreamScript script)
{
    g_autoptr(TolvanScriptedStream) stream = TOLVAN_SCRIPTED_STREAM(g_object_new(tolvan_scripted_stream_get_type(), nullptr));
    stream->script = &script;
    return shoji::gio::read_whole_stream(G_INPUT_STREAM(stream));
}

TEST(ReadWholeStream, GivesEveryChunkUpToTheEndAndAnErrorForAReadThatFails)
{
    std::string const longer_than_a_read(20'000, 'x');
    struct Case {
        char const* title;
        StreamScript script;
        std::optional<std::string> whole; // none: the read is an error
    };
    std::vector<Case> const cases {
        { "nothing, then the end", { {}, std::nullopt }, "" },
        { "chunks, then the end", { { "ab", "c", longer_than_a_read }, std::nullopt }, "abc" + longer_than_a_read },
        { "one chunk, then an error", { { "the first part" }, "the peer went away" }, std::nullopt },
        { "more than a read's worth, then an error", { { longer_than_a_read }, "the peer went away" }, std::nullopt },
        { "an error at once", { {}, "the peer went away" }, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.title);
        auto read = read_scripted(c.script);
        if (read.is_error())
            EXPECT_EQ(std::optional<std::string>(read.error().display()), c.script.failure);
        else
            EXPECT_EQ(std::optional<std::string>(std::string(read.value().begin(), read.value().end())), c.whole);
    }
}

}
