#include "tslib/tsRecord.h"

#include "platform/exception.h"
#include "platform/formatSettings.h"
#include "tests/support/messageOf.h"
#include "tslib/errors.h"
#include "tslib/timeseries.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace tslib;

using testing_support::MessageOf;

class TsRecordTest : public ::testing::Test {
protected:
    TsRecordTest() { series.SetFlagDefinitions("QUALITY=2 SUSPECT=1 unused=3"); }

    TTsRecord& AddRecord(TTsRecordStatus status = TTsRecordStatus::Unmodified, std::uint32_t flags = 0) {
        const int index = series.Add({.Date = EncodeDate(2000, 1, 1) + series.Count(),
                                      .Value = 1.0,
                                      .Flags = flags,
                                      .Status = status});
        series.SetModified(false);
        return series.Items(index);
    }

    TTimeseries series;
};

TEST_F(TsRecordTest, DatesAreRoundedToTheNearestSecond) {
    const TDateTime noon = EncodeDateTime(2000, 1, 1, 12, 0, 0);
    const TTsRecord early(nullptr, TTsRecordStatus::New, 0, 0, false, noon + 0.4 / 86400);
    const TTsRecord late(nullptr, TTsRecordStatus::New, 0, 0, false, noon + 0.6 / 86400);
    EXPECT_EQ(DateTimeDiffSeconds(early.Date(), noon), 0);
    EXPECT_EQ(early.Date() * 86400, std::nearbyint(early.Date() * 86400));
    EXPECT_EQ(DateTimeDiffSeconds(late.Date(), noon), 1);
}

TEST_F(TsRecordTest, ValuesAreSinglePrecisionAndNullable) {
    TTsRecord& record = AddRecord();
    record.SetAsString("  2.5 ");
    EXPECT_EQ(record.AsFloat(), 2.5);
    record.SetAsFloat(0.1);
    EXPECT_EQ(record.AsFloat(), static_cast<double>(0.1f));
    EXPECT_THROW(record.SetAsFloat(1e39), platform::EOverflow);
    record.SetAsString("   ");
    EXPECT_TRUE(record.IsNull());
    EXPECT_EQ(record.GetAsString(), "");
    EXPECT_EQ(MessageOf([&] { record.AsFloat(); }), "2000/01/01: Missing value");
    EXPECT_THROW(record.AsFloat(), EValueIsNull);
    EXPECT_THROW(record.SetAsString("2,5"), platform::EConvertError);
}

// Texts that name a single are read as strtod reads them and rounded to it, the largest single's
// shortest texts and underflows included; what strtod refuses, or what rounds beyond the largest single,
// is refused.
TEST_F(TsRecordTest, TextsThatNameASingleAreReadAsTheCLibraryReadsThem) {
    TTsRecord& record = AddRecord();
    for (const char* text : {"3.4028235e38", "3.40282347e38", "-3.4028235e38", "1e-400", "1e-46", "1.4e-45",
                             " +5 ", "5.", ".5"}) {
        record.SetAsString(text);
        EXPECT_EQ(record.Value(), static_cast<float>(std::strtod(text, nullptr))) << text;
    }
    record.SetAsFloat(3.40282347e38);
    EXPECT_EQ(record.Value(), FLT_MAX);
    record.SetAsFloat(1.0);
    for (const char* text : {"+-5", "--5", "5e", "0x10"})
        EXPECT_THROW(record.SetAsString(text), platform::EConvertError) << text;
    // Halfway between the largest single and the next power of two rounds up, beyond every single.
    EXPECT_THROW(record.SetAsString("3.40282357e38"), platform::EOverflow);
    EXPECT_THROW(record.SetAsFloat(0x1.ffffffp127), platform::EOverflow);
    EXPECT_EQ(record.Value(), 1.0F);
}

// A value that is not a finite number would be saved as a text no reader takes: it is refused where
// a series takes values, naming the series and the date, and nothing changes.
TEST_F(TsRecordTest, ValuesThatAreNotFiniteNumbersAreRefused) {
    const double kNotFinite[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
    const char* const kTexts[] = {"NAN", "INF", "-INF"};
    TTsRecord& record = AddRecord();
    record.SetAsFloat(2.5);
    series.SetModified(false);
    for (int i = 0; i < 3; ++i) {
        const std::string expected =
            std::string("The value at 2000-01-01 00:00 is not a finite number: ") + kTexts[i];
        EXPECT_EQ(MessageOf([&] { record.SetAsFloat(kNotFinite[i]); }), expected);
        EXPECT_EQ(MessageOf([&] { record.SetAsString(kTexts[i]); }), expected);
        EXPECT_EQ(record.AsFloat(), 2.5);
        EXPECT_EQ(record.Status(), TTsRecordStatus::Unmodified);
        EXPECT_FALSE(series.Modified());
    }
    series.SetTitle("Runoff");
    EXPECT_EQ(MessageOf([&] { series.Add({.Date = EncodeDate(2000, 1, 2), .Value = kNotFinite[0]}); }),
              "The value of the time series 'Runoff' at 2000-01-02 00:00 is not a finite number: NAN");
    series.SetName("Runoff of Lake Kremasta");
    EXPECT_EQ(MessageOf([&] { series.Insert({.Date = EncodeDate(1999, 1, 1), .Value = kNotFinite[1]}); }),
              "The value of the time series 'Runoff of Lake Kremasta' at 1999-01-01 00:00 is not a finite "
              "number: INF");
    EXPECT_THROW(series.Add({.Date = EncodeDate(2000, 1, 2), .Value = kNotFinite[2]}),
                 platform::EConvertError);
    EXPECT_EQ(series.Count(), 1);
    // A null record's value means nothing, whatever it is.
    series.Add({.Date = EncodeDate(2000, 1, 2), .Value = kNotFinite[0], .IsNull = true});
    EXPECT_TRUE(series.Last().IsNull());
}

TEST_F(TsRecordTest, TextUsesThePrecisionAndTheCurrentSeparator) {
    TTsRecord& record = AddRecord();
    record.SetAsFloat(-3.14159);
    series.SetPrecision(3);
    EXPECT_EQ(record.GetAsString(), "-3.142");
    series.SetPrecision(-1);
    EXPECT_EQ(record.GetAsString(), "-3");
    series.SetPrecision(1);
    platform::FormatSettingsGuard guard;
    guard.setDecimalSeparator(',');
    EXPECT_EQ(record.GetAsString(), "-3,1");
    record.SetAsString("7,25");
    EXPECT_EQ(record.AsFloat(), 7.25);
}

TEST_F(TsRecordTest, ChangesMarkTheRecordAndTheSeries) {
    int changes = 0;
    series.AddChangeListener([&] { ++changes; });
    TTsRecord& unmodified = AddRecord(TTsRecordStatus::Unmodified);
    TTsRecord& added = AddRecord(TTsRecordStatus::New);
    added.SetStatus(TTsRecordStatus::New);
    EXPECT_FALSE(series.Modified());
    changes = 0;
    unmodified.SetAsInteger(4);
    EXPECT_EQ(unmodified.Status(), TTsRecordStatus::Modified);
    EXPECT_TRUE(series.Modified());
    EXPECT_GT(changes, 0);
    added.SetNull();
    EXPECT_EQ(added.Status(), TTsRecordStatus::New);
    series.SetModified(false);
    EXPECT_EQ(unmodified.Status(), TTsRecordStatus::Unmodified);
    EXPECT_EQ(added.Status(), TTsRecordStatus::Unmodified);
}

TEST_F(TsRecordTest, FlagTextsFollowTheDefinitions) {
    TTsRecord& record = AddRecord();
    record.SetFlagsText("QUALITY=3 SUSPECT", ' ');
    EXPECT_EQ(record.Flags(), 7u);
    EXPECT_EQ(record.GetFlagsText(' '), "QUALITY=3 SUSPECT");
    EXPECT_EQ(record.GetFlagValue("QUALITY"), 3u);
    record.SetFlagString("  suspect  ");
    EXPECT_EQ(record.Flags(), 4u);
    record.SetFlagsText("QUALITY=1;SUSPECT", ';');
    EXPECT_EQ(record.GetFlagsText(','), "QUALITY=1,SUSPECT");
    record.SetFlagsText("", ' ');
    EXPECT_EQ(record.Flags(), 0u);
    // A flag named UNUSED is never written, even with bits set.
    record.SetFlags(0xFFu);
    EXPECT_EQ(record.GetFlagString(), "QUALITY=3 SUSPECT");
}

TEST_F(TsRecordTest, FlagValuesOutsideTheFlagAreRefused) {
    TTsRecord& record = AddRecord(TTsRecordStatus::Unmodified, 5);
    EXPECT_EQ(MessageOf([&] { record.SetFlagValue("quality", 4); }),
              "Flag QUALITY cannot be assigned 4, which is greater than 3.");
    // A negative value would have set every other flag's bits.
    EXPECT_EQ(MessageOf([&] { record.SetFlagValue("quality", -1); }),
              "Flag QUALITY cannot be assigned -1, which is greater than 3.");
    EXPECT_EQ(record.Flags(), 5u);
    EXPECT_EQ(MessageOf([&] { record.SetFlagsText("SUSPECT XYZ", ' '); }), "XYZ: No such flag.");
    EXPECT_EQ(record.Flags(), 5u);
    EXPECT_THROW(record.SetFlagsText("QUALITY=x", ' '), platform::EConvertError);
    EXPECT_EQ(record.Flags(), 5u);
    EXPECT_EQ(MessageOf([&] { record.GetFlagValue("quality"); }), "quality: No such flag.");
    EXPECT_EQ(record.Status(), TTsRecordStatus::Unmodified);
}

TEST_F(TsRecordTest, RecordsWithoutOwnerRefuseOwnerOperations) {
    TTsRecord loose(nullptr, TTsRecordStatus::New, 0, 1, false, EncodeDate(2000, 1, 1));
    EXPECT_THROW(loose.GetFlagValue("QUALITY"), EAssertionFailed);
    EXPECT_THAT(
        MessageOf([&] { loose.SetFlagString("QUALITY"); }),
        ::testing::StartsWith("Cannot manipulate flags on a TTsRecord that has no owner. (tsRecord.cpp"));
    EXPECT_EQ(MessageOf([&] { loose.GetDateString(); }),
              "TTsRecord must have an owner to do this operation.");
    EXPECT_EQ(MessageOf([&] { loose.GetActualDate(false); }),
              "This operation cannot be performed on a TTsRecord object which is not owned.");
    loose.SetDate(EncodeDate(2001, 1, 1));
    EXPECT_EQ(loose.Date(), EncodeDate(2001, 1, 1));
    TTsRecord& owned = AddRecord();
    EXPECT_EQ(MessageOf([&] { owned.SetDate(0); }),
              "The date of the record of a time series cannot be changed.");
    owned.Assign(loose);
    EXPECT_EQ(owned.Date(), EncodeDate(2001, 1, 1));
    EXPECT_EQ(owned.Owner(), &series);
}

TEST(TsRecordDateStringTest, FollowsTheTimeStep) {
    struct Case {
        TTimeStep step;
        bool hydrological;
        TDateTime date;
        const char* expected;
    };
    const Case cases[] = {
        {TTimeStep::TenMinute, false, EncodeDateTime(2000, 1, 1, 12, 30, 0), "2000-01-01 12:30"},
        {TTimeStep::Daily, false, EncodeDate(2000, 1, 2), "2000-01-02 00:00"},
        {TTimeStep::Monthly, false, EncodeDate(2000, 3, 1), "2000-03"},
        {TTimeStep::Annual, true, EncodeDate(1998, 10, 1), "1998-99"},
        {TTimeStep::Annual, true, EncodeDate(1999, 10, 1), "1999-00"},
        {TTimeStep::Annual, false, EncodeDate(1998, 1, 1), "1998"},
        {TTimeStep::Variable, false, EncodeDate(1998, 1, 1), ""},
    };
    for (const auto& c : cases) {
        TTimeseries series;
        series.SetTimeStep(c.step);
        if (c.step == TTimeStep::Annual)
            series.SetHydrologicalYear(c.hydrological);
        series.Add({.Date = c.date});
        EXPECT_EQ(series.First().GetDateString(), c.expected);
    }
}

TEST(TsRecordActualDateTest, MonthlyAndAnnualRecordsStandForTheEndOfTheirPeriod) {
    TTimeseries monthly;
    monthly.SetTimeStep(TTimeStep::Monthly);
    monthly.Add({.Date = EncodeDate(2000, 1, 1)});
    monthly.Add({.Date = EncodeDate(2000, 2, 1)});
    const auto seconds = [](TDateTime a, TDateTime b) { return DateTimeDiffSeconds(a, b); };
    EXPECT_EQ(seconds(monthly.First().GetActualDate(false), EncodeDateTime(2000, 1, 31, 23, 59, 30)), 0);
    // Without a specified offset, the offset is not used even when asked for.
    EXPECT_EQ(seconds(monthly.First().GetActualDate(true), EncodeDateTime(2000, 1, 31, 23, 59, 30)), 0);
    monthly.SetDateOffset(0.5);
    EXPECT_EQ(seconds(monthly.First().GetActualDate(true), EncodeDateTime(2000, 2, 1, 12, 0, 30)), 0);
    EXPECT_EQ(monthly.IndexOfActualDate(EncodeDateTime(2000, 3, 1, 12, 0, 30), true), 1);
    EXPECT_EQ(monthly.IndexOfActualDate(EncodeDateTime(2000, 3, 1, 12, 0, 31), true), -1);

    TTimeseries annual;
    annual.SetTimeStep(TTimeStep::Annual);
    annual.Add({.Date = EncodeDate(1999, 1, 1)});
    EXPECT_EQ(seconds(annual.First().GetActualDate(false), EncodeDateTime(1999, 12, 31, 23, 59, 45)), 0);

    TTimeseries daily;
    daily.SetTimeStep(TTimeStep::Daily);
    daily.Add({.Date = EncodeDate(1999, 1, 1)});
    EXPECT_EQ(daily.First().GetActualDate(true), EncodeDate(1999, 1, 1));
}

TEST(FlagDefinitionsTest, AcceptsAtMost32FlagsIn32Bits) {
    TTimeseries series;
    series.SetFlagDefinitions("quality=2  suspect=1");
    EXPECT_EQ(series.GetFlagDefinitions(), "QUALITY=2 SUSPECT=1");
    std::string items;
    for (int i = 0; i < 33; ++i)
        items += "F" + std::to_string(i) + "=1 ";
    EXPECT_THROW(series.SetFlagDefinitions(items), platform::Exception);
    EXPECT_EQ(series.GetFlagDefinitions(), "QUALITY=2 SUSPECT=1");
    items.resize(items.rfind("F32"));
    series.SetFlagDefinitions(items);
    EXPECT_EQ(series.FlagDefinitions()[31].Name, "F31");
    EXPECT_THROW(series.SetFlagDefinitions("A=30 B=3"), platform::Exception);
    EXPECT_THROW(series.SetFlagDefinitions("A=2 B"), EListError);
    EXPECT_THROW(series.SetFlagDefinitions("A=2 B=x"), platform::EConvertError);
    EXPECT_EQ(series.FlagDefinitions()[31].Name, "F31");
    series.SetFlagDefinitions("WIDE=32");
    series.Add({.Date = 0});
    series.First().SetFlagValue("WIDE", 4294967295LL);
    EXPECT_EQ(series.First().Flags(), 0xFFFFFFFFu);
    series.SetFlagDefinitions("");
    EXPECT_EQ(series.GetFlagDefinitions(), "");
}

TEST(FlagsComponentTest, DefinitionsTextFeedsNewSeries) {
    TFlags flags;
    flags.Items().SetRowCount(2);
    flags.Items().SetCells(0, 0, "QUALITY");
    flags.Items().SetCells(1, 0, "2");
    flags.Items().SetCells(0, 1, "SUSPECT");
    flags.Items().SetCells(1, 1, "1");
    EXPECT_EQ(flags.GetDefinitionsText(), "QUALITY=2 SUSPECT=1");
    const TTimeseries series(flags);
    EXPECT_EQ(series.GetFlagDefinitions(), "QUALITY=2 SUSPECT=1");
    EXPECT_EQ(TFlags().GetDefinitionsText(), "");
    TFlags copy;
    copy.Assign(flags);
    EXPECT_EQ(copy.Items().GetCells(0, 1), "SUSPECT");
}

TEST(VariableTypeTest, TextsBothWays) {
    EXPECT_EQ(VariableTypeToText(TVariableType::Stdev), "Stdev");
    EXPECT_EQ(VariableTypeFromText("cumulative"), TVariableType::Cumulative);
    EXPECT_EQ(MessageOf([] { VariableTypeFromText("mean"); }),
              "mean: This string is not recognized as a variable type.");
    EXPECT_THROW(VariableTypeToText(static_cast<TVariableType>(7)), EAssertionFailed);
}

} // namespace
