#include "solver/tests/solverCase.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <variant>

namespace {

// The JSON the case files use: objects, arrays, numbers, true and false (read as 1 and 0), and strings
// without escapes.
struct Json {
    std::variant<double, std::string, std::vector<Json>, std::map<std::string, Json>> value;
    const Json& operator[](const std::string& key) const {
        return std::get<std::map<std::string, Json>>(value).at(key);
    }
    const std::vector<Json>& items() const { return std::get<std::vector<Json>>(value); }
    double number() const { return std::get<double>(value); }
    const std::string& text() const { return std::get<std::string>(value); }
};

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Json parse() {
        skipSpace();
        if (at_ >= text_.size()) {
            throw std::runtime_error("case file ends early");
        }
        const char c = text_[at_];
        if (c == '{') {
            std::map<std::string, Json> members;
            ++at_;
            while (next() != '}') {
                std::string key = parse().text();
                expect(':');
                members.emplace(std::move(key), parse());
                if (next() == ',') {
                    ++at_;
                }
            }
            ++at_;
            return Json{std::move(members)};
        }
        if (c == '[') {
            std::vector<Json> items;
            ++at_;
            while (next() != ']') {
                items.push_back(parse());
                if (next() == ',') {
                    ++at_;
                }
            }
            ++at_;
            return Json{std::move(items)};
        }
        if (c == '"') {
            const std::size_t end = text_.find('"', at_ + 1);
            std::string s(text_.substr(at_ + 1, end - at_ - 1));
            at_ = end + 1;
            return Json{std::move(s)};
        }
        for (const auto& [word, value] : {std::pair{std::string_view("true"), 1.0}, {"false", 0.0}}) {
            if (text_.substr(at_, word.size()) == word) {
                at_ += word.size();
                return Json{value};
            }
        }
        double number = 0.0;
        const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + text_.size(), number);
        if (error != std::errc{}) {
            throw std::runtime_error("case file holds no number where one is due");
        }
        at_ = static_cast<std::size_t>(end - text_.data());
        return Json{number};
    }

private:
    void skipSpace() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) {
            ++at_;
        }
    }
    char next() {
        skipSpace();
        return at_ < text_.size() ? text_[at_] : '\0';
    }
    void expect(char c) {
        if (next() != c) {
            throw std::runtime_error(std::string("case file lacks '") + c + "'");
        }
        ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

std::vector<double> numbers(const Json& array) {
    std::vector<double> values;
    for (const Json& item : array.items()) {
        values.push_back(item.number());
    }
    return values;
}

} // namespace

LpArrays readSolverCase(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const Json root = Parser(text).parse();
    LpArrays a;
    a.numcols = static_cast<int>(root["n"].number());
    a.numrows = static_cast<int>(root["m"].number());
    a.objsen = static_cast<int>(root["objsen"].number());
    a.obj = numbers(root["obj"]);
    a.rhs = numbers(root["rhs"]);
    const std::string& sense = root["sense"].text();
    a.sense.assign(sense.begin(), sense.end());
    a.lb = numbers(root["lb"]);
    a.ub = numbers(root["ub"]);
    for (const Json& column : root["cols"].items()) {
        const std::vector<double> rows = numbers(column.items()[0]);
        const std::vector<double> values = numbers(column.items()[1]);
        a.matbeg.push_back(static_cast<int>(a.matind.size()));
        for (std::size_t k = 0; k < rows.size(); ++k) {
            a.matind.push_back(static_cast<int>(rows[k]));
            a.matval.push_back(values[k]);
        }
        a.matcnt.push_back(static_cast<int>(a.matind.size()) - a.matbeg.back());
    }
    // A MIP's integer columns.
    if (const auto& members = std::get<std::map<std::string, Json>>(root.value);
        members.count("isint") != 0) {
        for (const double flag : numbers(root["isint"])) {
            a.ctype.push_back(flag != 0.0 ? 'I' : 'C');
        }
    }
    // Keep the arrays non-empty so their addresses are valid even without entries.
    a.matind.push_back(0);
    a.matval.push_back(0.0);
    return a;
}

LpArrays solverCase(const std::string& name) {
    return readSolverCase(std::string(LINDRAL_TEST_DATA) + "/cases/" + name);
}
