#include "solver/tests/lindralTest.h"

#include "solver/tests/rowBuilder.h"

#include <ostream>
#include <utility>

void LindralTest::SetUp() {
    setdefaults(LINDRAL_ALL_PROBLEMS);
    setmessagehandler(&LindralTest::record, this);
    // Every failure is recorded: message boxes on, as the program runs the library.
    setintparam(LINDRAL_ALL_PROBLEMS, 990, 1);
}

void LindralTest::TearDown() {
    setdefaults(LINDRAL_ALL_PROBLEMS);
    setmessagehandler(nullptr, nullptr);
}

int LindralTest::record(void* context, const char* caption, const char* text, int buttons) {
    auto* test = static_cast<LindralTest*>(context);
    test->messages_.push_back({caption, text});
    return buttons == LINDRAL_MB_OKCANCEL ? test->answer : LINDRAL_IDOK;
}

std::vector<LindralTest::Message> LindralTest::takeMessages() {
    return std::exchange(messages_, {});
}

LindralTest::Message LindralTest::lastMessage() {
    const std::vector<Message> messages = takeMessages();
    return messages.size() == 1 ? messages.front() : Message{};
}

void PrintTo(const LindralTest::Message& message, std::ostream* os) {
    *os << '"' << message.caption << ": " << message.text << '"';
}

LpArrays LpArrays::fromRows(int objsen, std::vector<double> obj, const std::vector<std::vector<double>>& rows,
                            std::string senses, std::vector<double> rhs, std::vector<double> lb,
                            std::vector<double> ub) {
    LpArrays a;
    a.numcols = static_cast<int>(obj.size());
    a.numrows = static_cast<int>(rows.size());
    a.objsen = objsen;
    a.obj = std::move(obj);
    a.rhs = std::move(rhs);
    a.sense.assign(senses.begin(), senses.end());
    a.lb = std::move(lb);
    a.ub = std::move(ub);
    for (int j = 0; j < a.numcols; ++j) {
        a.matbeg.push_back(static_cast<int>(a.matind.size()));
        for (int i = 0; i < a.numrows; ++i) {
            if (rows[i][j] != 0.0) {
                a.matind.push_back(i);
                a.matval.push_back(rows[i][j]);
            }
        }
        a.matcnt.push_back(static_cast<int>(a.matind.size()) - a.matbeg.back());
    }
    // Keep the arrays non-empty so their addresses are valid even without entries.
    a.matind.push_back(0);
    a.matval.push_back(0.0);
    return a;
}

LpArrays LpArrays::fromRows(const HardLp& lp) {
    return fromRows(lp.objsen, lp.cost, lp.rows, lp.senses, lp.rhs, lp.lower, lp.upper);
}

HPROBLEM LpArrays::load() {
    return loadlp("test", numcols, numrows, objsen, obj.data(), rhs.data(), sense.data(), matbeg.data(),
                  matcnt.data(), matind.data(), matval.data(), lb.data(), ub.data(), nullptr, numcols,
                  numrows, static_cast<int>(matval.size()));
}
