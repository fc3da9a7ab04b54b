#!/usr/bin/env python3
"""Builds the scenario files of the scenario-file tests with Python's zipfile, independently of the
program's own writer. Run it from this folder; the files it writes are committed beside it."""

import zipfile



def document(separator=".", junction_id="12", subcarea="12.5", level="1.5"):
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<scenario>
  <Decimalseparator>{separator}</Decimalseparator>
  <id>-1</id>
  <short_descr>small</short_descr>
  <junction>
    <node>
      <gentity>
        <id>{junction_id}</id>
        <name>J12</name>
      </gentity>
    </node>
  </junction>
  <river_node>
    <node>
      <gentity>
        <id>3</id>
        <name>N3</name>
      </gentity>
    </node>
  </river_node>
  <reservoir>
    <node>
      <gentity>
        <id>5</id>
        <name>R5</name>
      </gentity>
    </node>
    <spill_node>3</spill_node>
    <subcarea>{subcarea}</subcarea>
    <reservoir_hsvb>
      <num>0</num>
      <h>{level}</h>
      <s>2</s>
      <v>3</v>
    </reservoir_hsvb>
  </reservoir>
  <inflow>
    <gentity>
      <id>7</id>
      <name>I7</name>
    </gentity>
    <parent_node>3</parent_node>
  </inflow>
</scenario>
"""


def series(first_values, second_values):
    header = [
        'Delimiter=","',
        'FlagDelimiter=" "',
        'DecimalSeparator="."',
        'DateFormat="yyyy-mm-dd hh:nn"',
        'MUnit="hm3"',
        "Count=3",
        "TimeStep=4",
        "DateOffset=",
        'Flags="ESTIMATED=1"',
        "Variable=0",
        "VariableType=Cumulative",
        'Title="Runoff"',
        "",
    ]
    months = ["1990-01-01 00:00", "1990-02-01 00:00", "1990-03-01 00:00"]
    first = [f"{d},{v:.2f}," for d, v in zip(months, first_values)]
    second = [f"{d},{v:.2f}," for d, v in zip(months, second_values)]
    return "\r\n".join(header + first + [""] + second) + "\r\n"


GOOD_SERIES = series([1.25, 2.5, 3.75], [10.5, 20.25, 30])
INFLOW_SERIES = series([7, 8, 9], [70, 80, 90])


def write(name, entries):
    # A fixed time stamp keeps the files the same from one run of this script to the next.
    with zipfile.ZipFile(name, "w") as archive:
        for entry, text in entries:
            info = zipfile.ZipInfo(entry, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, text.encode("utf-8"))


write("small.mvs", [("scenario.xml", document()), ("runoff_5.hts", GOOD_SERIES),
                    ("inflow_7.hts", INFLOW_SERIES)])
write("no_document.mvs", [("runoff_5.hts", GOOD_SERIES)])
write("garbage_series.mvs", [("scenario.xml", document()),
                             ("runoff_5.hts", "this is not a time series\r\n\r\n1990-01-01,x,\r\n"),
                             ("inflow_7.hts", INFLOW_SERIES)])
# What an earlier version wrote for a value that was not a finite number, in the second section.
write("not_finite_series.mvs", [("scenario.xml", document()),
                                ("runoff_5.hts", GOOD_SERIES.replace("\r\n1990-02-01 00:00,20.25,", "\r\n1990-02-01 00:00,NAN,")),
                                ("inflow_7.hts", INFLOW_SERIES)])
write("wrong_kind_series.mvs", [("scenario.xml", document()), ("inflow_5.hts", GOOD_SERIES),
                                ("runoff_7.hts", GOOD_SERIES), ("rain_hist_5.hts", GOOD_SERIES)])
write("bad_required.mvs", [("scenario.xml", document(junction_id="12x")), ("runoff_5.hts", GOOD_SERIES)])
write("comma_separator.mvs", [("scenario.xml", document(separator=",", subcarea="12,5", level="1,5"))])
with open("not_a_zip.mvs", "w") as text:
    text.write("<scenario><id>1</id></scenario>\n")
