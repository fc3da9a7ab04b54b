#pragma once

#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "scenariofile/xmlField.h"
#include "tslib/dates.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

// The kinds of the catalogue's fields: each writes a value in its kind's encoding and reads it back
// by its presence rule. A field reaches the model through one data member, or through a getter and
// a setter where the model must be told (an id, a name, a date that moves a period).
namespace scenariofile::fieldkinds {

// Optional fields are read only when they have content and otherwise keep the constructor's value;
// required ones fail when absent.
enum class TPresence { Optional, Required };

// Through a setter, or straight into a data member.
template <typename Set, typename Owner, typename Value>
void Assign(const Set& set, Owner& owner, Value value) {
    if constexpr (std::is_member_object_pointer_v<Set>)
        owner.*set = std::move(value);
    else
        std::invoke(set, owner, std::move(value));
}

// A field of a kind (a codec with the kind's Write and Read), reached through a getter and a setter
// or through one data member.
template <typename Codec, typename Get, typename Set>
auto Field(const char* name, TPresence presence, Get get, Set set) {
    auto write = [get](const TXMLWriter& xml, const char* element, const auto& owner) {
        Codec::Write(xml, element, std::invoke(get, owner));
    };
    auto read = [presence, set](const TXMLElement& xml, const char* element, auto& owner) {
        if (presence == TPresence::Optional && !xml.HasContent(element))
            return;
        Assign(set, owner, Codec::Read(xml, element));
    };
    return TFieldSpec<decltype(write), decltype(read)>{name, write, read};
}

template <typename Codec, typename Member> auto Field(const char* name, TPresence presence, Member member) {
    return Field<Codec>(name, presence, member, member);
}

struct IntegerCodec {
    static void Write(const TXMLWriter& xml, const char* name, std::int64_t value) {
        xml.Integer(name, value);
    }
    static std::int32_t Read(const TXMLElement& xml, const char* name) { return xml.Integer(name); }
};

// The id of an entity part is written even when it is the missing value.
struct KeyCodec {
    static void Write(const TXMLWriter& xml, const char* name, std::int32_t value) {
        xml.Value(name, platform::formatInteger(value));
    }
    static std::int32_t Read(const TXMLElement& xml, const char* name) { return xml.Integer(name); }
};

// A code of an enumeration: written as an integer, read into an unsigned byte.
struct CodeCodec {
    static void Write(const TXMLWriter& xml, const char* name, std::int64_t value) {
        xml.Integer(name, value);
    }
    static std::uint8_t Read(const TXMLElement& xml, const char* name) { return xml.Code(name); }
};

struct RealCodec {
    static void Write(const TXMLWriter& xml, const char* name, double value) { xml.Real(name, value); }
    static double Read(const TXMLElement& xml, const char* name) { return xml.Real(name); }
};

// A real inside a repeated row: the writer leaves a missing value out, and absent reads as missing.
struct RowRealCodec {
    static void Write(const TXMLWriter& xml, const char* name, double value) { xml.Real(name, value); }
    static double Read(const TXMLElement& xml, const char* name) { return xml.RealOrMissing(name); }
};

struct BooleanCodec {
    static void Write(const TXMLWriter& xml, const char* name, bool value) { xml.Boolean(name, value); }
    static bool Read(const TXMLElement& xml, const char* name) { return xml.Boolean(name); }
};

struct TextCodec {
    static void Write(const TXMLWriter& xml, const char* name, const std::string& text) {
        xml.Text(name, text);
    }
    static std::string Read(const TXMLElement& xml, const char* name) { return xml.Text(name); }
};

// Written without its leading and trailing blanks; read as it stands.
struct TrimmedTextCodec {
    static void Write(const TXMLWriter& xml, const char* name, const std::string& text) {
        xml.TrimmedText(name, text);
    }
    static std::string Read(const TXMLElement& xml, const char* name) { return xml.Text(name); }
};

struct DateCodec {
    static void Write(const TXMLWriter& xml, const char* name, tslib::TDateTime date) {
        xml.Date(name, date);
    }
    static tslib::TDateTime Read(const TXMLElement& xml, const char* name) { return xml.Date(name); }
};

struct DateTimeCodec {
    static void Write(const TXMLWriter& xml, const char* name, tslib::TDateTime date) {
        xml.DateTime(name, date);
    }
    static tslib::TDateTime Read(const TXMLElement& xml, const char* name) { return xml.DateTime(name); }
};

// The kinds of the catalogue; each takes one data member, or a getter and a setter.
template <typename... Access> auto Integer(const char* name, Access... access) {
    return Field<IntegerCodec>(name, TPresence::Optional, access...);
}
template <typename... Access> auto RequiredInteger(const char* name, Access... access) {
    return Field<IntegerCodec>(name, TPresence::Required, access...);
}
template <typename... Access> auto Code(const char* name, Access... access) {
    return Field<CodeCodec>(name, TPresence::Optional, access...);
}
template <typename... Access> auto Real(const char* name, Access... access) {
    return Field<RealCodec>(name, TPresence::Optional, access...);
}
template <typename... Access> auto RowReal(const char* name, Access... access) {
    return Field<RowRealCodec>(name, TPresence::Required, access...);
}
template <typename... Access> auto Boolean(const char* name, Access... access) {
    return Field<BooleanCodec>(name, TPresence::Optional, access...);
}
template <typename... Access> auto Text(const char* name, Access... access) {
    return Field<TextCodec>(name, TPresence::Optional, access...);
}
template <typename... Access> auto TrimmedText(const char* name, Access... access) {
    return Field<TrimmedTextCodec>(name, TPresence::Optional, access...);
}
template <typename... Access> auto Date(const char* name, Access... access) {
    return Field<DateCodec>(name, TPresence::Optional, access...);
}
template <typename... Access> auto RequiredDate(const char* name, Access... access) {
    return Field<DateCodec>(name, TPresence::Required, access...);
}
template <typename... Access> auto DateTime(const char* name, Access... access) {
    return Field<DateTimeCodec>(name, TPresence::Optional, access...);
}

// The id of another item of the scenario, looked up on reading among the items of `list` read before;
// an id that names none of them reads as none.
template <typename Get, typename Set, typename List>
auto Reference(const char* name, Get get, Set set, List list) {
    auto write = [get](const TXMLWriter& xml, const char* element, const auto& owner) {
        xml.Id(element, std::invoke(get, owner));
    };
    auto read = [set, list](const TXMLElement& xml, const char* element, auto& owner) {
        if (xml.HasContent(element))
            Assign(set, owner, FindById(std::invoke(list, owner.Scenario()), xml.Integer(element)));
    };
    return TFieldSpec<decltype(write), decltype(read)>{name, write, read};
}
template <typename Member, typename List> auto Reference(const char* name, Member member, List list) {
    return Reference(name, member, member, list);
}

// A node that every item of its kind hangs on: the writer always writes it, and a document without it,
// or with an id that names no node read before, is refused, naming the element, the item and the id.
// Opened without its node, the item could be neither drawn nor run, nor saved so that it opens again.
template <typename Member, typename List> auto RequiredReference(const char* name, Member member, List list) {
    auto write = [member](const TXMLWriter& xml, const char* element, const auto& owner) {
        xml.Id(element, owner.*member);
    };
    auto read = [member, list](const TXMLElement& xml, const char* element, auto& owner) {
        const std::int32_t id = xml.IntegerOf(element, owner.NAME());
        owner.*member = FindById(std::invoke(list, owner.Scenario()), id);
        if (!(owner.*member))
            xml.Unresolved(
                element, owner.NAME(), id,
                platform::N_("Invalid node. The element '%s' of the component '%s' refers to the id "
                             "%d, which no node of the scenario document has"));
    };
    return TFieldSpec<decltype(write), decltype(read)>{name, write, read};
}

// The database id of an attached series. The series come from the file's entries, so reading only
// checks that the id is a number.
template <typename Get> auto SeriesId(const char* name, Get get) {
    auto write = [get](const TXMLWriter& xml, const char* element, const auto& owner) {
        if (const auto* series = std::invoke(get, owner))
            xml.Integer(element, series->ID());
    };
    auto read = [](const TXMLElement& xml, const char* element, auto&) {
        if (xml.HasContent(element))
            xml.Integer(element);
    };
    return TFieldSpec<decltype(write), decltype(read)>{name, write, read};
}

// A field that the writer writes and the reading passes over.
template <typename Write, typename Read> auto Unread(TFieldSpec<Write, Read> spec) {
    auto read = [](const TXMLElement&, const char*, auto&) {};
    return TFieldSpec<Write, decltype(read)>{spec.Name, std::move(spec.WriteValue), read};
}

// A field known to the reading that the writer never writes.
template <typename Write, typename Read> auto Unwritten(TFieldSpec<Write, Read> spec) {
    auto write = [](const TXMLWriter&, const char*, const auto&) {};
    return TFieldSpec<decltype(write), Read>{spec.Name, write, std::move(spec.ReadValue)};
}

// Two neighbouring fields that the reading takes in the opposite order, which decides the message
// when both are broken. The pair is written and read under the names of its own fields.
template <typename FirstWrite, typename FirstRead, typename SecondWrite, typename SecondRead>
auto ReadTheOtherWayRound(TFieldSpec<FirstWrite, FirstRead> first,
                          TFieldSpec<SecondWrite, SecondRead> second) {
    auto write = [first, second](const TXMLWriter& xml, const char*, const auto& owner) {
        first.WriteValue(xml, first.Name, owner);
        second.WriteValue(xml, second.Name, owner);
    };
    auto read = [first, second](const TXMLElement& xml, const char*, auto& owner) {
        second.ReadValue(xml, second.Name, owner);
        first.ReadValue(xml, first.Name, owner);
    };
    return TFieldSpec<decltype(write), decltype(read)>{first.Name, write, read};
}

} // namespace scenariofile::fieldkinds
