#include "tslib/timeseries.h"

#include "platform/exception.h"
#include "tests/support/messageOf.h"
#include "tslib/errors.h"

#include <gtest/gtest.h>

namespace {

using namespace tslib;

using testing_support::MessageOf;

TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return EncodeDateTime(year, month, day, hour, minute, second);
}

TEST(TimeseriesTest, StartsWithTheDocumentedDefaults) {
    const TTimeseries series;
    EXPECT_EQ(series.TimeStep(), TTimeStep::Unspecified);
    EXPECT_EQ(series.VariableType(), TVariableType::Instantaneous);
    EXPECT_EQ(series.Precision(), 2);
    EXPECT_TRUE(series.DateOffsetUnspecified());
    EXPECT_FALSE(series.TimeStepStrict());
    EXPECT_FALSE(series.Modified());
    EXPECT_EQ(MessageOf([&] { series.GetDateOffset(); }), "Date offset is unspecified.");
    EXPECT_EQ(MessageOf([&] { series.GetHydrologicalYear(); }), "Time step is not annual.");
    EXPECT_THROW(series.First(), EListError);
}

TEST(TimeseriesTest, AddChecksTheDateAgainstTheTimeStep) {
    TTimeseries monthly;
    monthly.SetTimeStep(TTimeStep::Monthly);
    EXPECT_EQ(MessageOf([&] { monthly.Add({.Date = At(2000, 1, 15)}); }),
              "Record date does not match constraints (2000-01-15 00:00).");
    EXPECT_EQ(MessageOf([&] { monthly.InsertAt(0, {.Date = At(2000, 1, 15)}); }),
              "Record date does not match constraints");
    EXPECT_EQ(monthly.Add({.Date = At(2000, 2, 1)}), 0);

    TTimeseries annual;
    annual.SetTimeStep(TTimeStep::Annual);
    annual.SetHydrologicalYear(true);
    EXPECT_EQ(annual.Add({.Date = At(2001, 10, 1)}), 0);
    EXPECT_THROW(annual.Add({.Date = At(2001, 1, 1)}), platform::Exception);
}

TEST(TimeseriesTest, StrictFixedStepsKeepTheOffsetOfTheFirstRecord) {
    TTimeseries series;
    series.SetTimeStep(TTimeStep::TenMinute);
    series.SetStrictTimeStep(true);
    EXPECT_TRUE(series.DateOffsetUnspecified());
    series.Add({.Date = At(2000, 1, 1, 0, 5)});
    EXPECT_FALSE(series.DateOffsetUnspecified());
    EXPECT_EQ(DateTimeDiffSeconds(series.GetDateOffset(), 0), 300);
    EXPECT_THROW(series.Add({.Date = At(2000, 1, 1, 0, 20)}), platform::Exception);
    EXPECT_EQ(series.Add({.Date = At(2000, 1, 1, 0, 25)}), 1);
    series.Delete(1);
    series.Delete(0);
    EXPECT_TRUE(series.DateOffsetUnspecified());
    // The offset is kept in whole minutes and checked in seconds: seconds of the first record are lost.
    series.Add({.Date = At(2000, 1, 1, 0, 7, 20)});
    EXPECT_EQ(DateTimeDiffSeconds(series.GetDateOffset(), 0), 420);
    EXPECT_THROW(series.Add({.Date = At(2000, 1, 1, 0, 17, 20)}), platform::Exception);
    EXPECT_NO_THROW(series.Add({.Date = At(2000, 1, 1, 0, 17, 0)}));
}

TEST(TimeseriesTest, InsertKeepsDateOrderAndUniqueSeconds) {
    TTimeseries series;
    series.Insert({.Date = At(2000, 1, 2)});
    EXPECT_EQ(series.Insert({.Date = At(2000, 1, 1)}), 0);
    EXPECT_EQ(series.Insert({.Date = At(2000, 1, 3)}), 2);
    EXPECT_EQ(series.Insert({.Date = At(2000, 1, 1, 12)}), 1);
    try {
        series.Insert({.Date = At(2000, 1, 2) + 0.3 / 86400});
        FAIL();
    } catch (const ERecordAlreadyExists& e) {
        EXPECT_STREQ(e.what(), "A record with that date already exists.");
    }
    EXPECT_EQ(series.Count(), 4);
}

TEST(TimeseriesTest, SearchesCompareInWholeSeconds) {
    TTimeseries series;
    EXPECT_EQ(series.NearestIndexOf(At(2000, 1, 1)), -1);
    EXPECT_EQ(series.LastIndexOnOrBefore(At(2000, 1, 1)), -1);
    for (int hour : {12, 13, 14})
        series.Add({.Date = At(2000, 1, 1, hour)});
    struct Case {
        TDateTime date;
        int indexOf, onOrAfter, onOrBefore, nearest;
    };
    const Case cases[] = {
        {At(2000, 1, 1, 11), -1, 0, -1, 0},
        {At(2000, 1, 1, 12), 0, 0, 0, 0},
        {At(2000, 1, 1, 12) + 0.4 / 86400, 0, 0, 0, 0},
        {At(2000, 1, 1, 12, 29), -1, 1, 0, 0},
        {At(2000, 1, 1, 12, 30), -1, 1, 0, 1},
        {At(2000, 1, 1, 13, 31), -1, 2, 1, 2},
        {At(2000, 1, 1, 15), -1, -1, 2, 2},
    };
    for (const auto& c : cases) {
        const std::string at = FormatDateTime("hh:nn", c.date);
        EXPECT_EQ(series.IndexOf(c.date), c.indexOf) << at;
        EXPECT_EQ(series.FirstIndexOnOrAfter(c.date), c.onOrAfter) << at;
        EXPECT_EQ(series.LastIndexOnOrBefore(c.date), c.onOrBefore) << at;
        EXPECT_EQ(series.NearestIndexOf(c.date), c.nearest) << at;
    }
}

TEST(TimeseriesTest, TimeStepChangesCheckEveryRecord) {
    TTimeseries series;
    series.Add({.Date = At(2000, 1, 1)});
    series.Add({.Date = At(2000, 1, 15)});
    EXPECT_EQ(MessageOf([&] { series.SetTimeStep(TTimeStep::Monthly); }),
              "Cannot set strict time step; a record does not match ().");
    EXPECT_EQ(series.TimeStep(), TTimeStep::Unspecified);
    series.Delete(1);
    series.Add({.Date = At(2000, 3, 1)});
    series.SetTimeStep(TTimeStep::Monthly);
    EXPECT_TRUE(series.TimeStepStrict());
    EXPECT_EQ(MessageOf([&] { series.SetStrictTimeStep(false); }),
              "Monthly and annual time series are always considered strict.");
    EXPECT_THROW(series.SetTimeStep(static_cast<TTimeStep>(8)), platform::Exception);

    TTimeseries annual;
    annual.Add({.Date = At(1999, 10, 1)});
    annual.Add({.Date = At(2000, 10, 1)});
    annual.SetTimeStep(TTimeStep::Annual);
    EXPECT_TRUE(annual.GetHydrologicalYear());
    annual.SetHydrologicalYear(false);
    EXPECT_EQ(annual.Items(1).Date(), At(2000, 1, 1));

    TTimeseries daily;
    daily.Add({.Date = At(2000, 1, 1, 6)});
    daily.Add({.Date = At(2000, 1, 2, 7)});
    daily.SetTimeStep(TTimeStep::Daily);
    EXPECT_EQ(MessageOf([&] { daily.SetStrictTimeStep(true); }),
              "Cannot specify strict time step; a record does not match (2000-01-02 07:00).");
    EXPECT_FALSE(daily.TimeStepStrict());
    EXPECT_EQ(MessageOf([&] { daily.SetDateOffset(0.5); }),
              "DateOffset can only be set for monthly or annual time series.");
    daily.Delete(1);
    daily.SetStrictTimeStep(true);
    EXPECT_EQ(DateTimeDiffSeconds(daily.GetDateOffset(), 0), 6 * 3600);
    EXPECT_EQ(MessageOf([&] { daily.SetTimeStep(TTimeStep::Variable); }), "Invalid time step");
}

TEST(TimeseriesTest, SettersFollowTheirRules) {
    TTimeseries series;
    series.SetPrecision(25);
    EXPECT_EQ(series.Precision(), 18);
    series.SetTimeStep(TTimeStep::Monthly);
    EXPECT_EQ(MessageOf([&] { series.SetDateOffsetUnspecified(false); }),
              "Cannot set DateOffsetUnspecified to False; set DateOffset instead.");
    series.SetDateOffset(0.25);
    EXPECT_EQ(series.GetDateOffset(), 0.25);
    series.SetDateOffsetUnspecified(true);
    EXPECT_TRUE(series.DateOffsetUnspecified());
    EXPECT_EQ(MessageOf([&] { series.SetHydrologicalYear(true); }), "Time step is not annual.");
}

TEST(TimeseriesTest, ListenersHearTheirKindOfChange) {
    TTimeseries series;
    int changes = 0;
    int structure = 0;
    const TListenerId change = series.AddChangeListener([&] { ++changes; });
    series.AddStructureChangeListener([&] { ++structure; });
    series.Add({.Date = At(2000, 1, 1)});
    EXPECT_EQ(structure, 1);
    series.SetVariableType(TVariableType::Average);
    series.SetTimeStep(TTimeStep::Daily);
    EXPECT_EQ(structure, 3);
    changes = 0;
    series.SetTitle("Inflow");
    series.SetTitle("Inflow");
    series.SetPrecision(3);
    EXPECT_EQ(changes, 2);
    series.RemoveChangeListener(change);
    series.SetTitle("Outflow");
    EXPECT_EQ(changes, 2);
    {
        TTimeseries::TUpdateScope batch(series);
        for (int i = 1; i < 100; ++i)
            series.Add({.Date = At(2000, 1, 1) + i});
        EXPECT_EQ(structure, 3);
    }
    EXPECT_EQ(structure, 4);
}

// Each record whose status goes back to Unmodified is one more change; each record Assign adds is one
// more structure change, after the one of clearing.
TEST(TimeseriesTest, SetModifiedAndAssignCallTheListenersForEveryRecord) {
    TTimeseries series;
    for (int day = 1; day <= 5; ++day)
        series.Add({.Date = At(2000, 1, day), .Status = TTsRecordStatus::New});
    int changes = 0;
    int structure = 0;
    series.AddChangeListener([&] { ++changes; });
    series.AddStructureChangeListener([&] { ++structure; });
    series.SetModified(false);
    EXPECT_EQ(changes, 1 + 5);
    EXPECT_EQ(structure, 0);
    changes = 0;
    series.SetModified(false);
    EXPECT_EQ(changes, 0);

    TTimeseries source;
    for (int day = 1; day <= 3; ++day)
        source.Add({.Date = At(2001, 1, day)});
    series.Assign(source);
    EXPECT_EQ(structure, 1 + 3);
    // The header copy takes the source's modified mark, so clearing and adding find it set already.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(series.Count(), 3);
}

TEST(TimeseriesTest, SetModifiedFalseMarksEveryRecordUnmodified) {
    TTimeseries series;
    series.Add({.Date = At(2000, 1, 1), .Status = TTsRecordStatus::New});
    series.Add({.Date = At(2000, 1, 2), .Status = TTsRecordStatus::Modified});
    EXPECT_TRUE(series.Modified());
    series.SetModified(false);
    EXPECT_EQ(series.Items(0).Status(), TTsRecordStatus::Unmodified);
    EXPECT_EQ(series.Items(1).Status(), TTsRecordStatus::Unmodified);
}

TEST(TimeseriesTest, MeansSkipNullsAndNeedValues) {
    TTimeseries series;
    for (int i = 0; i < 250; ++i)
        series.Add({.Date = At(2000, 1, 1) + i, .Value = 1.0});
    series.Add({.Date = At(2001, 1, 1), .IsNull = true});
    EXPECT_EQ(series.Mean(), 1.0);
    EXPECT_EQ(series.NotNullCount(), 250);
    series.Items(1).SetAsFloat(4);
    TDateTimeList dates;
    dates.Add(At(2000, 1, 1));
    dates.Add(At(2000, 1, 2));
    EXPECT_EQ(series.MeanOfDates(dates), 2.5);
    dates.Add(At(2001, 1, 1));
    EXPECT_THROW(series.MeanOfDates(dates), EValueIsNull);
    dates.Add(At(2005, 1, 1));
    dates.Delete(2);
    EXPECT_THROW(series.MeanOfDates(dates), EListError);
    TTimeseries empty;
    EXPECT_THROW(empty.Mean(), platform::EInvalidOp);
}

TEST(TimeseriesTest, ContinuityByTimeStep) {
    struct Case {
        TTimeStep step;
        std::vector<TDateTime> dates;
        bool continuous;
    };
    const Case cases[] = {
        {TTimeStep::Monthly, {At(1999, 12, 1), At(2000, 1, 1), At(2000, 2, 1)}, true},
        {TTimeStep::Monthly, {At(1999, 12, 1), At(2000, 2, 1)}, false},
        {TTimeStep::Annual, {At(1999, 1, 1), At(2000, 1, 1)}, true},
        {TTimeStep::Annual, {At(1999, 1, 1), At(2001, 1, 1)}, false},
        {TTimeStep::Hourly, {At(2000, 1, 1, 1), At(2000, 1, 1, 2), At(2000, 1, 1, 3)}, true},
        {TTimeStep::Hourly, {At(2000, 1, 1, 1), At(2000, 1, 1, 3)}, false},
        {TTimeStep::Daily, {}, true},
    };
    for (const auto& c : cases) {
        TTimeseries series;
        series.SetTimeStep(c.step);
        series.SetStrictTimeStep(true);
        for (TDateTime date : c.dates)
            series.Add({.Date = date});
        EXPECT_EQ(series.IsContinuous(), c.continuous) << static_cast<int>(c.step);
    }
    TTimeseries loose;
    EXPECT_EQ(MessageOf([&] { loose.IsContinuous(); }),
              "Can only check continuity of time series with strict time step.");
}

TEST(TimeseriesTest, AssignCopiesHeaderAndRecords) {
    TTimeseries source;
    source.SetTimeStep(TTimeStep::Monthly);
    source.SetFlagDefinitions("SUSPECT=1");
    source.SetTitle("Runoff");
    source.Add({.Date = At(2000, 1, 1), .Value = 3, .Flags = 1});
    source.Add({.Date = At(2000, 2, 1), .IsNull = true});
    source.SetModified(false);
    TTimeseries copy;
    copy.Add({.Date = At(1990, 1, 1)});
    copy.Assign(source);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Title(), "Runoff");
    EXPECT_EQ(copy.First().GetFlagString(), "SUSPECT");
    EXPECT_TRUE(copy.Last().IsNull());
    EXPECT_FALSE(copy.Modified());
}

TEST(TimeseriesTest, AdvanceByTimeStep) {
    EXPECT_EQ(TTimeseries::AdvanceByTimeStep(TTimeStep::Daily, 3, At(2000, 2, 27)), At(2000, 3, 1));
    EXPECT_EQ(TTimeseries::AdvanceByTimeStep(TTimeStep::Monthly, 1, At(2000, 1, 31)), At(2000, 2, 29));
    EXPECT_EQ(TTimeseries::AdvanceByTimeStep(TTimeStep::Annual, 2, At(2000, 2, 29)), At(2002, 2, 28));
    EXPECT_EQ(MessageOf([] { TTimeseries::AdvanceByTimeStep(TTimeStep::Hourly, 1, 0); }),
              "Unknown time step");
}

} // namespace
