#pragma once

#include "model/network/listNet.h"
#include "scenariofile/xmlElement.h"
#include "scenariofile/xmlWriter.h"

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace scenariofile {

// A field as the catalogue builds it: the element's name and how its kind writes and reads it.
template <typename Write, typename Read> struct TFieldSpec {
    const char* Name;
    Write WriteValue;
    Read ReadValue;
};

// One child element of a catalogued element.
template <typename Owner> struct TXMLField {
    template <typename WriteValue, typename ReadValue>
    TXMLField(TFieldSpec<WriteValue, ReadValue> spec)
        : Name(spec.Name), Write(std::move(spec.WriteValue)), Read(std::move(spec.ReadValue)) {}

    const char* Name;
    // Appends the element unless its kind leaves the value out.
    std::function<void(const TXMLWriter&, const char* name, const Owner&)> Write;
    // Reads the element by the presence rule of the field: optional ones only when they have content.
    std::function<void(const TXMLElement&, const char* name, Owner&)> Read;
};

// The fields of an element in write order; the reading takes them in the same order.
template <typename Owner> using TXMLFields = std::vector<TXMLField<Owner>>;

template <typename Owner>
void WriteField(const TXMLWriter& xml, const TXMLField<Owner>& field,
                const std::type_identity_t<Owner>& owner) {
    field.Write(xml, field.Name, owner);
}

template <typename Owner>
void ReadField(const TXMLElement& xml, const TXMLField<Owner>& field, std::type_identity_t<Owner>& owner) {
    field.Read(xml, field.Name, owner);
}

template <typename Owner>
void WriteFields(const TXMLWriter& xml, const TXMLFields<Owner>& fields,
                 const std::type_identity_t<Owner>& owner) {
    for (const TXMLField<Owner>& field : fields)
        WriteField(xml, field, owner);
}

template <typename Owner>
void ReadFields(const TXMLElement& xml, const TXMLFields<Owner>& fields, std::type_identity_t<Owner>& owner) {
    for (const TXMLField<Owner>& field : fields)
        ReadField(xml, field, owner);
}

// The item of the list with that id; none when there is none.
template <typename T> T* FindById(const model::TListNet<T>& list, std::int32_t id) {
    T* item = nullptr;
    list.FindByID(id, item);
    return item;
}

} // namespace scenariofile
