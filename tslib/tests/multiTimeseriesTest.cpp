#include "tslib/multiTimeseries.h"

#include "platform/exception.h"
#include "tests/support/messageOf.h"
#include "tslib/errors.h"

#include <gtest/gtest.h>

namespace {

using namespace tslib;

using testing_support::MessageOf;

std::unique_ptr<TTimeseries> MonthlySeries(int count, TDateTime start = EncodeDate(2000, 1, 1)) {
    auto series = std::make_unique<TTimeseries>();
    series->SetTimeStep(TTimeStep::Monthly);
    for (int i = 0; i < count; ++i)
        series->Add({.Date = IncMonth(start, i), .Value = i + 1.0});
    return series;
}

TEST(MultiTimeseriesTest, AddedSectionsTakeTheHeaderOfSectionOne) {
    TMultiTimeseries multi;
    EXPECT_EQ(multi.AddSection(MonthlySeries(3)), 2);
    EXPECT_EQ(multi.SectionCount(), 2);
    EXPECT_EQ(multi.Sections(1).Count(), 0);
    EXPECT_EQ(multi.Sections(2).TimeStep(), TTimeStep::Unspecified);
    EXPECT_EQ(multi.TotalRecordCount(), 3);
    EXPECT_THROW(multi.Sections(3), EListError);
}

TEST(MultiTimeseriesTest, AddSectionRefusesSectionsThatDoNotFit) {
    TMultiTimeseries multi;
    multi.SetTimeStep(TTimeStep::Daily);
    multi.SetSectionCount(2);
    auto monthly = MonthlySeries(0);
    EXPECT_EQ(MessageOf([&] { multi.AddSection(std::move(monthly)); }),
              "Time series time step differs when inserting into multi time series");
    EXPECT_EQ(multi.SectionCount(), 2);
    ASSERT_NE(monthly, nullptr); // still the caller's

    TMultiTimeseries filled;
    filled.RemoveAllSections();
    filled.AddSection(MonthlySeries(3));
    filled.AddSection(MonthlySeries(3));
    EXPECT_EQ(MessageOf([&] { filled.AddSection(MonthlySeries(2)); }),
              "Time series count differs when inserting into multi time series");
    EXPECT_EQ(MessageOf([&] { filled.AddSection(MonthlySeries(3, EncodeDate(2000, 2, 1))); }),
              "Time series begining differs when inserting into  multi time series");
}

TEST(MultiTimeseriesTest, CheckSectionsReportsTheFirstProblem) {
    const auto build = [](std::vector<std::unique_ptr<TTimeseries>> sections) {
        auto multi = std::make_unique<TMultiTimeseries>();
        multi->RemoveAllSections();
        for (auto& s : sections)
            multi->AddSection(std::move(s));
        return multi;
    };
    std::vector<std::unique_ptr<TTimeseries>> two;
    two.push_back(MonthlySeries(24));
    EXPECT_NO_THROW(build(std::move(two))->CheckSections(12));

    std::vector<std::unique_ptr<TTimeseries>> short18;
    short18.push_back(MonthlySeries(18));
    EXPECT_EQ(MessageOf([&] { build(std::move(short18))->CheckSections(12); }),
              "The number of records in section 1 is not a multiple of 12.");

    auto withNull = MonthlySeries(12);
    withNull->Items(3).SetNull();
    std::vector<std::unique_ptr<TTimeseries>> nulls;
    nulls.push_back(MonthlySeries(12));
    nulls.push_back(std::move(withNull));
    EXPECT_EQ(MessageOf([&] { build(std::move(nulls))->CheckSections(1); }),
              "Section 2 contains null values.");

    auto gap = MonthlySeries(2);
    gap->Add({.Date = EncodeDate(2000, 6, 1)});
    std::vector<std::unique_ptr<TTimeseries>> gaps;
    gaps.push_back(std::move(gap));
    EXPECT_EQ(MessageOf([&] { build(std::move(gaps))->CheckSections(1); }),
              "Section 1 is not continuous; there are missing records.");

    // A start one second later passes AddSection but not CheckSections.
    auto late = std::make_unique<TTimeseries>();
    late->SetTimeStep(TTimeStep::Daily);
    late->Add({.Date = EncodeDate(2000, 1, 1) + 1.0 / 86400});
    auto first = std::make_unique<TTimeseries>();
    first->Add({.Date = EncodeDate(2000, 1, 1)});
    first->SetTimeStep(TTimeStep::Daily);
    first->SetStrictTimeStep(true);
    auto third = std::make_unique<TTimeseries>();
    third->Add({.Date = EncodeDate(2000, 1, 1)});
    std::vector<std::unique_ptr<TTimeseries>> starts;
    starts.push_back(std::move(first));
    starts.push_back(std::move(third));
    auto multi = build(std::move(starts));
    multi->AddSection(std::move(late));
    EXPECT_EQ(MessageOf([&] { multi->CheckSections(1); }),
              "Section 3 has a different start date than previous sections.");
}

TEST(MultiTimeseriesTest, ResectionCutsIntoEqualSectionsAndDropsEmptyTails) {
    TMultiTimeseries multi;
    multi.RemoveAllSections();
    multi.AddSection(MonthlySeries(30));
    multi.Resection(12);
    ASSERT_EQ(multi.SectionCount(), 3);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(multi.Sections(i).Count(), 12);
        EXPECT_EQ(multi.Sections(i).First().Date(), EncodeDate(2000, 1, 1));
    }
    EXPECT_EQ(multi.Sections(3).NotNullCount(), 6);
    EXPECT_EQ(multi.Sections(3).Items(5).AsFloat(), 30);
    EXPECT_EQ(multi.Sections(2).First().AsFloat(), 13);

    multi.Resection(36); // back into one section
    ASSERT_EQ(multi.SectionCount(), 1);
    EXPECT_EQ(multi.Sections(1).Count(), 36);
    EXPECT_EQ(multi.Sections(1).NotNullCount(), 30);
}

TEST(MultiTimeseriesTest, ResectionRestoresTheSeriesOnFailure) {
    TMultiTimeseries multi;
    multi.Sections(1).SetTimeStep(TTimeStep::Hourly);
    multi.Sections(1).Add({.Date = EncodeDate(2000, 1, 1), .Value = 1});
    multi.Sections(1).Add({.Date = EncodeDateTime(2000, 1, 1, 1, 0, 0), .Value = 2});
    EXPECT_EQ(MessageOf([&] { multi.Resection(1); }), "Unknown time step");
    ASSERT_EQ(multi.SectionCount(), 1);
    EXPECT_EQ(multi.Sections(1).Count(), 2);
}

TEST(MultiTimeseriesTest, BuildFromArrayStartsANewSectionAfterTheEndDate) {
    std::vector<double> values(25);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i);
    TFlags flags;
    flags.Items().SetRowCount(1);
    flags.Items().SetCells(0, 0, "SUSPECT");
    flags.Items().SetCells(1, 0, "1");
    TMultiTimeseries multi;
    multi.BuildFromArray(values, {.StartDate = EncodeDate(2000, 1, 1), .EndDate = EncodeDate(2000, 12, 1)}, 1,
                         TTimeStep::Monthly, &flags);
    ASSERT_EQ(multi.SectionCount(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(multi.Sections(i).Count(), 12);
    EXPECT_EQ(multi.Sections(3).NotNullCount(), 1);
    EXPECT_EQ(multi.Sections(3).First().AsFloat(), 24);
    EXPECT_EQ(multi.Sections(2).Last().Date(), EncodeDate(2000, 12, 1));
    EXPECT_EQ(multi.Variable(), 1);
    EXPECT_EQ(multi.Sections(3).GetFlagDefinitions(), "SUSPECT=1");

    EXPECT_EQ(MessageOf([&] {
                  multi.BuildFromArray(
                      values, {.StartDate = EncodeDate(2000, 1, 1), .EndDate = EncodeDate(2000, 1, 1)}, 1,
                      TTimeStep::Monthly, nullptr);
              }),
              "Cannot create time series");
    EXPECT_EQ(multi.SectionCount(), 3);
}

TEST(MultiTimeseriesTest, SectionsDeleteClearAndAssign) {
    TMultiTimeseries multi;
    EXPECT_EQ(MessageOf([&] { multi.DeleteSection(0); }),
              "Delete item of multi time series out of bounds (0)");
    multi.AddToSection(3, {.Date = EncodeDate(2000, 1, 1), .Value = 5});
    EXPECT_EQ(multi.SectionCount(), 3);
    multi.SetPrecision(4);
    multi.SetMUnit("m3/s");
    EXPECT_EQ(multi.Sections(3).Precision(), 4);
    EXPECT_EQ(multi.Sections(2).MUnit(), "m3/s");

    TMultiTimeseries copy;
    copy.SetID(7);
    copy.Assign(multi); // appends to the empty section that is already there
    EXPECT_EQ(copy.SectionCount(), 4);
    EXPECT_EQ(copy.Sections(4).First().AsFloat(), 5);
    EXPECT_EQ(copy.ID(), 0);

    multi.Clear();
    EXPECT_EQ(multi.SectionCount(), 1);
    EXPECT_EQ(multi.Sections(1).Count(), 0);
}

} // namespace
