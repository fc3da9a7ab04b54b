#include "solver/tests/lindralTest.h"

#include <cstdint>

namespace {

// A caller's array in array mode: the descriptor and the pointer to it whose address is passed.
template <typename T> struct CallerArray {
    std::vector<T> values;
    LindralArray descriptor{};
    LindralArray* reference = &descriptor;

    explicit CallerArray(std::vector<T> v) : values(std::move(v)) {
        descriptor = LindralArray{1, sizeof(T), 0, static_cast<std::uint32_t>(values.size()), values.data()};
    }
    CallerArray(const CallerArray&) = delete;
    T* argument() { return reinterpret_cast<T*>(&reference); }
};

class ArrayMode : public LindralTest {
protected:
    void SetUp() override {
        LindralTest::SetUp();
        ASSERT_EQ(setintparam(LINDRAL_ALL_PROBLEMS, 995, 1), 0);
    }

    // min x1 + 2 x2, x1 + x2 >= 3, x1 <= 2 (row 2): x = (2, 1).
    CallerArray<double> obj{{1.0, 2.0}};
    CallerArray<double> rhs{{3.0, 2.0}};
    CallerArray<char> sense{{'G', 'L'}};
    CallerArray<int> matbeg{{0, 2}};
    CallerArray<int> matcnt{{2, 1}};
    CallerArray<int> matind{{0, 1, 0}};
    CallerArray<double> matval{{1.0, 1.0, 1.0}};
    CallerArray<double> lb{{0.0, 0.0}};
    CallerArray<double> ub{{1e30, 1e30}};

    HPROBLEM load() {
        return loadlp("ole", 2, 2, 1, obj.argument(), rhs.argument(), sense.argument(), matbeg.argument(),
                      matcnt.argument(), matind.argument(), matval.argument(), lb.argument(), ub.argument(),
                      nullptr, 2, 2, 3);
    }
};

TEST_F(ArrayMode, ProblemsLoadAndSolveThroughDescriptors) {
    LoadedProblem lp(load());
    ASSERT_NE(lp.get(), nullptr);
    ASSERT_EQ(optimize(lp.get()), 0);
    CallerArray<double> x{{0.0, 0.0}};
    CallerArray<double> notWanted{{-1.0}};
    int status = 0;
    EXPECT_EQ(solution(lp.get(), &status, nullptr, x.argument(), notWanted.argument(), nullptr, nullptr), 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(x.values, (std::vector<double>{2.0, 1.0}));
    EXPECT_EQ(notWanted.values, (std::vector<double>{-1.0}));
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(ArrayMode, DescriptorsAreCheckedInArgumentOrder) {
    struct Case {
        const char* name;
        LindralArray* descriptor;
        LindralArray changed;
        const char* message;
    };
    const Case cases[] = {
        {"lower bound 1", &obj.descriptor, {1, 8, 1, 2, obj.values.data()}, "obj is not a valid OLE array"},
        {"two dimensions", &rhs.descriptor, {2, 8, 0, 2, rhs.values.data()}, "rhs is not a valid OLE array"},
        {"too short", &sense.descriptor, {1, 1, 0, 1, sense.values.data()}, "sense is not a valid OLE array"},
        {"integers as reals",
         &matcnt.descriptor,
         {1, 8, 0, 2, matcnt.values.data()},
         "matcnt is not a valid OLE array"},
        {"no data", &matval.descriptor, {1, 8, 0, 3, nullptr}, "matval is not a valid OLE array"},
        {"short bounds", &ub.descriptor, {1, 8, 0, 1, ub.values.data()}, "ub is not a valid OLE array"},
    };
    for (const Case& c : cases) {
        const LindralArray saved = *c.descriptor;
        *c.descriptor = c.changed;
        EXPECT_EQ(load(), nullptr) << c.name;
        EXPECT_EQ(lastMessage(), (Message{"loadlp", c.message})) << c.name;
        *c.descriptor = saved;
    }
}

TEST_F(ArrayMode, AOneElementMinusOneStandsForAnOmittedArray) {
    CallerArray<int> marker{{-1}};
    CallerArray<double> dense{{1.0, 1.0, 1.0, 0.0}};
    LoadedProblem lp(loadlp("ole", 2, 2, 1, obj.argument(), rhs.argument(), sense.argument(),
                            marker.argument(), marker.argument(), marker.argument(), dense.argument(),
                            lb.argument(), ub.argument(), nullptr, 2, 2, 4));
    ASSERT_NE(lp.get(), nullptr);
    ASSERT_EQ(optimize(lp.get()), 0);
    CallerArray<double> x{{0.0, 0.0}};
    EXPECT_EQ(solution(lp.get(), nullptr, nullptr, x.argument(), nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(x.values, (std::vector<double>{2.0, 1.0}));

    // A required array cannot be omitted that way.
    CallerArray<double> omittedObj{{-1.0}};
    EXPECT_EQ(loadlp("ole", 2, 2, 1, omittedObj.argument(), rhs.argument(), sense.argument(),
                     matbeg.argument(), matcnt.argument(), matind.argument(), matval.argument(),
                     lb.argument(), ub.argument(), nullptr, 2, 2, 3),
              nullptr);
    EXPECT_EQ(lastMessage(), (Message{"loadlp", "obj is not a valid OLE array"}));
}

TEST_F(ArrayMode, OutputDescriptorsAreChecked) {
    LoadedProblem lp(load());
    ASSERT_EQ(optimize(lp.get()), 0);
    CallerArray<double> x{{0.0, 0.0}};
    CallerArray<double> shortArray{{0.0}};
    EXPECT_EQ(solution(lp.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 4);
    EXPECT_EQ(lastMessage(), (Message{"solution", "x is not a valid OLE array"}));
    EXPECT_EQ(solution(lp.get(), nullptr, nullptr, x.argument(), nullptr, shortArray.argument(), nullptr), 6);
    EXPECT_EQ(lastMessage(), (Message{"solution", "slack is not a valid OLE array"}));
    CallerArray<double> lower{{0.0}};
    CallerArray<double> upper{{0.0}};
    upper.descriptor.lowerBound = 1;
    EXPECT_EQ(objsa(lp.get(), 0, 0, lower.argument(), upper.argument()), 5);
    EXPECT_EQ(lastMessage(), (Message{"objsa", "upper is not a valid OLE array"}));
    EXPECT_EQ(rhssa(lp.get(), 0, 1, lower.argument(), upper.argument()), 4);
    EXPECT_EQ(lastMessage(), (Message{"rhssa", "lower is not a valid OLE array"}));
    CallerArray<char> shortTypes{{'C'}};
    EXPECT_EQ(loadctype(lp.get(), shortTypes.argument()), 2);
    EXPECT_EQ(lastMessage(), (Message{"loadctype", "ctype is not a valid OLE array"}));
}

} // namespace
