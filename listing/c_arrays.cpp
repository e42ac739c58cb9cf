// SPDX-License-Identifier: GPL-2.0-or-later
// A small tokenizer for C sources that holds arrays of numbers: comments,
// preprocessor lines and literals are passed over; declarations are told apart.
#include "listing/c_arrays.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "listing/texts.h"
#include "platform/error.h"

namespace tuilage {

namespace {

// Splits C source into word, punctuation and literal tokens and walks its top-level declarations,
// handing the elements of number arrays to the caller's callbacks. scanCArrays drives one Tokens
// object: it reads a head up to "=", ";" or "{", decides whether that declaration is wanted, then
// either reads its elements one by one or skips the rest. Tokens are views into the caller's text,
// which must outlive them. Comments and preprocessor lines are met while Tokens skips space, and
// are reported from there. looksLikeC stands apart and judges line starts without the tokenizer.
bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // Setting bit 0x20 makes a capital small: 'A' is 0x41 and becomes 0x61, 'a'. Bytes outside
        // A to Z stay as they are.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
    }
    return out;
}

// What a piece of the file is shown as: at most 40 bytes, printable ASCII.
std::string shown(std::string_view piece) {
    std::string out;
    for (const char c : piece.substr(0, 40)) {
        const auto u = static_cast<unsigned char>(c);
        out += u >= 0x20 && u < 0x7F ? c : '?';
    }
    if (piece.size() > 40) out += "...";
    return out;
}

// A punct is a single character, so "->" comes as two tokens. A literal keeps its quotes, so a
// quoted brace never compares equal to a bare "{".
enum class Kind { end, word, punct, literal };

struct Token {
    Kind kind = Kind::end;
    std::string_view text;
    long line = 1;
};

class Tokens {
public:
    // Both the text and the scan are referred to, not copied: they must outlive this object.
    Tokens(std::string_view text, const CArrayScan& scan) : text_(text), scan_(scan) {}

    Token next() {
        skipSpace();
        // Built after skipSpace, so the line is the token's own and not that of the blanks or
        // comments before it.
        Token token{Kind::end, {}, line_};
        if (at_ >= text_.size()) return token;
        const std::size_t start = at_;
        const char c = text_[at_];
        if (isWordChar(c)) {
            while (at_ < text_.size() && isWordChar(text_[at_])) ++at_;
            token.kind = Kind::word;
        } else if (c == '"' || c == '\'') {
            ++at_;
            // A bare line end stops the literal too, so a missing closing quote does not swallow
            // the rest of the file.
            while (at_ < text_.size() && text_[at_] != c && text_[at_] != '\n' && text_[at_] != '\r') {
                // A backslash takes the next character with it, so the inner quote of "a\"b" does
                // not close the literal. The bound keeps at_ inside the text when the backslash is
                // the last byte.
                at_ += text_[at_] == '\\' && at_ + 1 < text_.size() ? 2 : 1;
            }
            if (at_ < text_.size() && text_[at_] == c) ++at_;
            token.kind = Kind::literal;
        } else {
            ++at_;
            token.kind = Kind::punct;
        }
        token.text = text_.substr(start, at_ - start);
        atLineStart_ = false;
        return token;
    }

    // Runs next() and then puts back the position, the line and the line-start flag. inPeek_
    // silences the callbacks meanwhile; without it, a comment or preprocessor line ahead would be
    // reported twice. Errors still go out from a peek.
    Token peek() {
        const std::size_t at = at_;
        const long line = line_;
        const bool lineStart = atLineStart_;
        inPeek_ = true;
        const Token token = next();
        inPeek_ = false;
        at_ = at;
        line_ = line;
        atLineStart_ = lineStart;
        return token;
    }

    long line() const { return line_; }
    // Comments from here on go to scan.comment (inside the array read).
    void reportComments(bool on) { reportComments_ = on; }

    [[noreturn]] void fail(std::string_view pattern, long line, std::string_view piece) const {
        throw Error(fillText(pattern, {scan_.name, std::to_string(line), shown(piece)}));
    }

private:
    // A line end: LF, CR LF or a lone CR.
    bool lineEnd() {
        if (text_[at_] == '\r') {
            at_ += at_ + 1 < text_.size() && text_[at_ + 1] == '\n' ? 2 : 1;
        } else if (text_[at_] == '\n') {
            ++at_;
        } else {
            return false;
        }
        ++line_;
        atLineStart_ = true;
        return true;
    }

    void skipSpace() {
        while (at_ < text_.size()) {
            // Tried first, so that line_ and atLineStart_ are kept up to date in one place for LF,
            // CR LF and CR alike.
            if (lineEnd()) continue;
            const char c = text_[at_];
            if (isBlank(c)) {
                ++at_;
            } else if (text_.substr(at_, 2) == "//") {
                const std::size_t start = at_ + 2;
                while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
                if (reportComments_ && !inPeek_ && scan_.comment)
                    scan_.comment(text_.substr(start, at_ - start));
            } else if (text_.substr(at_, 2) == "/*") {
                // Kept because line_ moves on through the comment, while the error for an open
                // comment names the line where it began.
                const long opened = line_;
                const std::size_t start = at_ + 2;
                at_ += 2;
                while (at_ < text_.size() && text_.substr(at_, 2) != "*/") {
                    // lineEnd steps over the line end itself and counts it; at_ moves by hand only
                    // for other characters.
                    if (!lineEnd()) ++at_;
                }
                if (at_ >= text_.size()) fail(text::cCommentOpen, opened, "/*");
                if (reportComments_ && !inPeek_ && scan_.comment)
                    scan_.comment(text_.substr(start, at_ - start));
                at_ += 2;
            } else if (c == '#' && atLineStart_) {
                // A preprocessor line, with its continuations.
                const long where = line_;
                // Finds the end of the directive's name, blanks after the "#" included: "#  define
                // N 4" is reported as "#  define".
                std::size_t word = at_ + 1;
                while (word < text_.size() && isBlank(text_[word])) ++word;
                std::size_t wordEnd = word;
                while (wordEnd < text_.size() && isWordChar(text_[wordEnd])) ++wordEnd;
                if (!inPeek_ && scan_.skipped && scan_.fromLabel.empty()) {
                    scan_.skipped(text_.substr(at_, wordEnd - at_), where);
                }
                while (at_ < text_.size()) {
                    // A backslash before a line end carries the directive on. lineEnd still counts
                    // the line, so later tokens keep their right numbers.
                    if (text_[at_] == '\\' && at_ + 1 < text_.size() &&
                        (text_[at_ + 1] == '\n' || text_[at_ + 1] == '\r')) {
                        ++at_;
                        lineEnd();
                        continue;
                    }
                    // The line end is left for the outer loop, which counts it and allows another
                    // "#" right after it.
                    if (text_[at_] == '\n' || text_[at_] == '\r') break;
                    ++at_;
                }
            } else {
                return;
            }
        }
    }

    std::string_view text_;
    const CArrayScan& scan_;
    std::size_t at_ = 0;
    long line_ = 1;
    bool atLineStart_ = true;
    bool reportComments_ = false;
    bool inPeek_ = false;
};

// One declaration's head, up to its "=" or ";" (or the "{" of a body).
struct Head {
    std::string_view name;  // before the first "[", else the last word
    bool array = false;
    bool pointer = false;
    // The head's first token, which stands in for the name in reports when the head holds no word.
    std::string_view first;
    long line = 0;
};

// Skips a balanced run from an opening "{", "(" or "[" already taken.
void skipBalanced(Tokens& tokens, const Token& open) {
    // The stack holds the closers still awaited, innermost last. For "(int a[3])" it goes ")",
    // then ")" and "]", then ")", then empty. open must be one of the three openers.
    std::vector<char> closers{open.text[0] == '{' ? '}' : open.text[0] == '(' ? ')' : ']'};
    while (!closers.empty()) {
        const Token t = tokens.next();
        if (t.kind == Kind::end) tokens.fail(text::cUnclosed, open.line, open.text);
        if (t.kind != Kind::punct) continue;
        const char c = t.text[0];
        if (c == '{') closers.push_back('}');
        if (c == '(') closers.push_back(')');
        if (c == '[') closers.push_back(']');
        // Only the innermost closer counts; one that does not match it is passed over like other
        // punctuation.
        if (c == closers.back()) closers.pop_back();
    }
}

}  // namespace

bool looksLikeC(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        std::string_view line = text.substr(at, end - at);
        // Steps over one character, so CR LF leaves an empty line between two real ones, which is
        // skipped below.
        at = end + 1;
        while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
        if (line.empty()) continue;
        if (line.substr(0, 2) == "//" || line.substr(0, 2) == "/*") return true;
        const bool preprocessor = line[0] == '#';
        std::string_view word = line.substr(preprocessor ? 1 : 0);
        while (!word.empty() && isBlank(word.front())) word.remove_prefix(1);
        std::size_t length = 0;
        while (length < word.size() && isWordChar(word[length])) ++length;
        word = word.substr(0, length);
        const auto among = [word](std::initializer_list<std::string_view> words) {
            return std::find(words.begin(), words.end(), word) != words.end();
        };
        if (preprocessor && among({"include", "define", "if", "ifdef", "ifndef", "pragma"})) return true;
        // Only the line's first word is compared, and the "[" must be on that same line: "static
        // int t[4]" qualifies, "static int n;" does not.
        if (!preprocessor && among({"const", "static", "extern", "unsigned", "signed", "char", "uint8_t"}) &&
            line.find('[') != std::string_view::npos)
            return true;
    }
    return false;
}

// Each turn of the outer loop takes one declaration. Lines are counted from 1, so 0 in found,
// hintLine, declaredLine and firstDeclaredLine means "not met yet".
long scanCArrays(std::string_view text, const CArrayScan& scan) {
    Tokens tokens(text, scan);
    long found = 0;
    long hintLine = 0;
    long declaredLine = 0;  // where the array asked for is declared without its numbers
    // The first array declared without its numbers, when any array is read: a header's.
    long firstDeclaredLine = 0;
    std::string_view firstDeclared;
    std::string_view hint;
    long lastLine = 1;
    for (;;) {
        Token t = tokens.next();
        if (t.kind == Kind::end) break;
        if (t.kind == Kind::punct && t.text == ";") continue;
        Head head{{}, false, false, t.text, t.line};
        std::string_view lastWord;
        // The head: words, "*", "[...]", up to "=", ";" or a body's "{".
        while (t.kind != Kind::end &&
               !(t.kind == Kind::punct && (t.text == "=" || t.text == ";" || t.text == "{"))) {
            if (t.kind == Kind::word) lastWord = t.text;
            if (t.kind == Kind::punct && t.text == "*") head.pointer = true;
            if (t.kind == Kind::punct && (t.text == "[" || t.text == "(")) {
                // The name is fixed at the first "[", so "grid[2][3]" is named grid. skipBalanced
                // takes what is inside the brackets, so a size such as N in "a[N]" never becomes
                // lastWord, and a "[" among a function's parameters does not make an array.
                if (t.text == "[" && !head.array) {
                    head.array = true;
                    head.name = lastWord;
                }
                skipBalanced(tokens, t);
            }
            // Balanced closers were taken with their openers, so a "}" seen here has no opener.
            if (t.kind == Kind::punct && t.text == "}") tokens.fail(text::cUnexpected, t.line, t.text);
            t = tokens.next();
        }
        if (head.name.empty()) head.name = lastWord;
        if (t.kind == Kind::end) tokens.fail(text::cUnfinished, head.line, head.first);
        // Without a label, an array of pointers is left out. With one, the name alone decides, so
        // that a declaration of the wrong shape raises an error below instead of being passed over
        // in silence.
        const bool wanted =
            scan.fromLabel.empty() ? head.array && !head.pointer : head.name == scan.fromLabel;
        // Remembers the first name that differs from the label only in case, for the error at the
        // end if the label itself is never found.
        if (!scan.fromLabel.empty() && hintLine == 0 && head.name != scan.fromLabel &&
            lowered(head.name) == lowered(scan.fromLabel)) {
            hintLine = head.line;
            hint = head.name;
        }
        // Peeking leaves the "{" in place: both the element reader and the skipping loop below
        // expect to take it themselves.
        const bool initialized = t.text == "=" && tokens.peek().text == "{";
        if (wanted && found != 0 && !scan.fromLabel.empty()) {
            throw Error(fillText(text::labelAgain, {scan.name, std::to_string(head.line), scan.fromLabel,
                                                    std::to_string(found)}));
        }
        if (wanted && scan.fromLabel.empty() && t.text == ";" && firstDeclaredLine == 0) {
            firstDeclaredLine = head.line;
            firstDeclared = head.name;
        }
        if (wanted && !scan.fromLabel.empty() && t.text == ";" && declaredLine == 0) {
            declaredLine = head.line;  // a declaration; the definition may follow
        } else if (wanted && !scan.fromLabel.empty() && (!initialized || head.pointer)) {
            tokens.fail(text::cNotAnArray, head.line, head.name);
        }
        if (!wanted || !initialized || head.pointer) {
            if (scan.fromLabel.empty() && scan.skipped)
                scan.skipped(head.name.empty() ? head.first : head.name, head.line);
            // The rest of the declaration, or a body.
            while (t.kind != Kind::end && !(t.kind == Kind::punct && t.text == ";")) {
                if (t.kind == Kind::punct && t.text == "{") {
                    skipBalanced(tokens, t);
                    if (tokens.peek().text != ";") break;  // a function's body ends it
                }
                t = tokens.next();
            }
            continue;
        }
        if (found == 0 || scan.fromLabel.empty()) found = head.line;
        lastLine = head.line;
        const Token open = tokens.next();
        // Turned on once the "{" is taken and off after the "}", so comments outside the braces
        // are not reported. A comment comes when the token after it is fetched: in "1, // one"
        // take gets 1 first, then comment gets " one".
        tokens.reportComments(true);
        // The token before the awaited element, "{" or ",". A stray comma is reported by what it
        // follows: "{" for "{, 1}" and "," for "{1,, 2}".
        std::string_view after = open.text;
        for (;;) {
            Token e = tokens.next();
            // Reached for an empty list and for a comma before the closing brace, both of which
            // are accepted.
            if (e.kind == Kind::punct && e.text == "}") break;
            std::string_view element;
            long line = e.line;
            if (e.kind == Kind::punct && (e.text == "-" || e.text == "+")) {
                const Token digits = tokens.next();
                if (digits.kind != Kind::word) tokens.fail(text::expectedNumber, e.line, e.text);
                // Cuts one view from the sign to the end of the digits, using the fact that both
                // tokens point into text. For "- 5" the digits start 2 bytes after the sign and
                // are 1 long, so the element is the 3 bytes "- 5", blank included.
                element = text.substr(
                    static_cast<std::size_t>(e.text.data() - text.data()),
                    static_cast<std::size_t>(digits.text.data() - e.text.data()) + digits.text.size());
            } else if (e.kind == Kind::word) {
                // The word is not checked for being a number here; take receives it as written.
                element = e.text;
            } else if (e.kind == Kind::end) {
                tokens.fail(text::cUnclosed, open.line, open.text);
            } else {
                tokens.fail(e.text == "," ? text::expectedNumber : text::notANumber, e.line,
                            e.text == "," ? after : e.text);
            }
            scan.take(CArrayElement{element, line});
            lastLine = line;
            const Token sep = tokens.next();
            if (sep.kind == Kind::punct && sep.text == "}") break;
            // An element is one word with an optional sign, so "1+2" stops here at the "+" and
            // "1.5" at the ".".
            if (!(sep.kind == Kind::punct && sep.text == ",")) {
                if (sep.kind == Kind::end) tokens.fail(text::cUnclosed, open.line, open.text);
                tokens.fail(text::expectedComma, sep.line, sep.text);
            }
            after = sep.text;
        }
        tokens.reportComments(false);
        // Exactly ";" must follow, so a second array after a comma in the same declaration is
        // refused.
        const Token end = tokens.next();
        if (!(end.kind == Kind::punct && end.text == ";")) tokens.fail(text::cOneArray, end.line, end.text);
    }
    // Only a text with declarations and no numbers at all is refused: one array read is enough to
    // let bare declarations pass.
    if (scan.fromLabel.empty() && found == 0 && firstDeclaredLine != 0)
        tokens.fail(text::cDeclarationsOnly, firstDeclaredLine, firstDeclared);
    if (!scan.fromLabel.empty() && found == 0) {
        // The most telling message wins: declared without numbers, then found in another case,
        // then not found at all.
        if (declaredLine != 0) tokens.fail(text::cDeclaredOnly, declaredLine, scan.fromLabel);
        if (hintLine != 0) {
            throw Error(fillText(text::noLabelInThatCase,
                                 {scan.name, scan.fromLabel, std::to_string(hintLine), hint}));
        }
        throw Error(fillText(text::noLabel, {scan.name, scan.fromLabel}));
    }
    return lastLine;
}

}  // namespace tuilage
