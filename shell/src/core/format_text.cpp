/*
 * Joins the pieces and arguments into one string, alternating piece, argument, piece, and ending
 * on the last piece. For example, pieces {"a", "b"} with argument {"x"} give "axb".
 */
#include <shoji/command.h>

#include <runtime/fatal.h>

namespace shoji {

std::string format_text(std::initializer_list<std::string_view> pieces, std::initializer_list<std::string_view> arguments)
{
    // Each argument must stand between two pieces, so there is one piece more than there are
    // arguments.
    if (pieces.size() != arguments.size() + 1)
        runtime::fail("format_text takes one piece more than it takes arguments");
    // The final length is summed first so that the string allocates only once.
    std::size_t length = 0;
    for (auto piece : pieces)
        length += piece.size();
    for (auto argument : arguments)
        length += argument.size();

    std::string text;
    text.reserve(length);
    auto argument = arguments.begin();
    for (auto piece : pieces) {
        text.append(piece);
        // The last piece has no argument after it.
        if (argument != arguments.end())
            text.append(*argument++);
    }
    return text;
}

}
