#pragma once

// What Scrivo says to its WebKit helper program (scrivo-webkit) and what the
// helper answers, over the helper's standard input and output. The second
// browser control runs there so that a fault or a hang of the engine cannot
// take the main window with it; the main window embeds the X11 window of each
// view the helper makes.
//
// One message a line: words separated by a tab, the first the message's
// name, the second the number of the view it concerns. A text field (an
// address, a title) has its backslashes, tabs and line breaks written as
// "\\", "\t" and "\n". No Qt here: the helper includes this as well.
//
// To the helper:
//   new V                       make view V; answered by window V XID
//   navigate V ADDRESS          back V, forward V, refresh V, stop V
//   decide V SERIAL use|ignore  the answer to before-navigate V SERIAL
//   size V WIDTH HEIGHT         the size the main window gives the view
//   focus V 1|0                 the view has the keyboard focus, or lost it
//   key V press|release KEYSYM KEYCODE STATE   a key the view is to take
//   script V JAVASCRIPT         runs the script in the page
//   close V                     the view goes
// From the helper:
//   ready 0                     the helper runs
//   window V XID                the view's X11 window, to be embedded
//   before-navigate V SERIAL ADDRESS   the view waits for decide V SERIAL
//   busy V 1|0                  a page is loading, or not
//   progress V PERMILLE         0..1000
//   title V TEXT                status V TEXT
//   complete V ADDRESS ok|failed      the navigation has ended
//   commands V BACK FORWARD     1 or 0: whether the view can go back, forward
//   new-window V W XID          the page of V opened view W (window XID); the
//                               caller embeds it or closes it
//   clicked V                   the user clicked into the view
//   closed V                    the page closed its own window

#include <string>
#include <vector>

namespace qx::webkit {

inline constexpr char kFieldSeparator = '\t';

// A text as one field of a line.
inline std::string Escape(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

inline std::string Unescape(const std::string &field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        const char next = field[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// The fields of a line (without its line break), unescaped.
inline std::vector<std::string> SplitLine(const std::string &line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(kFieldSeparator, start);
        fields.push_back(Unescape(line.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

// A line of the given fields (escaped), with its line break.
inline std::string JoinLine(const std::vector<std::string> &fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += kFieldSeparator;
        line += Escape(fields[i]);
    }
    line += '\n';
    return line;
}

} // namespace qx::webkit
