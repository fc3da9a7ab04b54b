#pragma once

#include <gtest/gtest.h>
#include <lindral.h>
#include <string>
#include <vector>

// Base fixture of the library's tests: records every message box and resets the process-wide
// parameters (990, 995, 997) before and after each test.
class LindralTest : public ::testing::Test {
public:
    struct Message {
        std::string caption;
        std::string text;
        bool operator==(const Message&) const = default;
    };

protected:
    void SetUp() override;
    void TearDown() override;

    // The messages shown so far, then forgotten.
    std::vector<Message> takeMessages();
    // The only message shown since the last take, or an empty one when there was none or several.
    Message lastMessage();

    // The answer the recorder gives to message boxes with OK and Cancel.
    int answer = LINDRAL_IDOK;

private:
    static int record(void* context, const char* caption, const char* text, int buttons);
    std::vector<Message> messages_;
};

void PrintTo(const LindralTest::Message& message, std::ostream* os);

// A problem handle that is unloaded when the test leaves its scope.
class LoadedProblem {
public:
    explicit LoadedProblem(HPROBLEM lp) : lp_(lp) {}
    ~LoadedProblem() {
        if (lp_ != nullptr) {
            unloadprob(&lp_);
        }
    }
    LoadedProblem(const LoadedProblem&) = delete;
    LoadedProblem& operator=(const LoadedProblem&) = delete;
    HPROBLEM get() const { return lp_; }

private:
    HPROBLEM lp_;
};

struct HardLp;

// A small linear program held in arrays the test owns, in the column-wise sparse layout.
struct LpArrays {
    int numcols = 0;
    int numrows = 0;
    int objsen = 1;
    std::vector<double> obj;
    std::vector<double> rhs;
    std::vector<char> sense;
    std::vector<int> matbeg;
    std::vector<int> matcnt;
    std::vector<int> matind;
    std::vector<double> matval;
    std::vector<double> lb;
    std::vector<double> ub;
    // Column types for loadctype ('C', 'I'); empty for a linear program.
    std::vector<char> ctype;

    // From a dense row-major matrix; zero entries are left out.
    static LpArrays fromRows(int objsen, std::vector<double> obj,
                             const std::vector<std::vector<double>>& rows, std::string senses,
                             std::vector<double> rhs, std::vector<double> lb, std::vector<double> ub);
    static LpArrays fromRows(const HardLp& lp);
    HPROBLEM load();
};
