#pragma once

#include "persistence/NrbfResult.h"
#include "persistence/NrbfValue.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace varo {

// Keeps members in their stream order.
using OrderedJson = nlohmann::ordered_json;

// An object graph as JSON, for people to read and edit, and back. The form keeps everything the
// writer needs, so a graph read from a file this codec wrote and converted there and back encodes
// to the same bytes.
//
// Values:
//   null, true, false, 12, "text"           null, Boolean, Int32, string
//   {"Single": 1.5}  {"Double": 2.5}  {"Int64": 9}   other primitives ("NaN", "Infinity" and
//                                                     "-Infinity" stand for those floats)
//   {"class": C, "library": L, "id": N, "members": {NAME: MEMBER, ...}}   an instance
//   {"enum": C, "library": L, "value": 2}                                  an enumeration value
//   {"list": TYPE, "id": N, "items": [...], "capacity": 4, "version": 2}   a generic list
//   {"array": TYPE, "id": N, "items": [...]}                               an array
//   {"ref": N}                        the instance, list or array given "id": N earlier
// "library" is left out for the game's own library ("" for a class the stream names without one);
// "id" only appears on what the graph holds more than once; "capacity" and "version" only where
// they differ from those of a list grown one item at a time.
//
// A MEMBER is its value when the member is declared with the value's own type, otherwise
// {"type": TYPE, "value": VALUE} (a null, or a value in a member declared Object or as a base
// class). Items of a primitive array or list are plain numbers (or booleans).
//
// TYPE: "Boolean", "Int32", "Int64", "Single", "Double", "String", "Object", the same followed by
// "[]" for arrays, a class of the game's library by its name, {"list": TYPE} for the generic list
// of TYPE, or {"class": C, "library": L} for any other class.
class NrbfJson {
public:
    // Fails on a graph the form cannot show: two members of one class with the same name, text
    // that is not UTF-8, or a member whose value does not fit its declared type.
    static NrbfResult<OrderedJson> ToJson(const NrbfValue& graph);
    // Errors name the place in the document as a JSON pointer ("/members/SlotNbr").
    static NrbfResult<NrbfValue> FromJson(const OrderedJson& document);

    // Indented text, with objects and arrays that fit a line kept on one line.
    static NrbfResult<std::string> Dump(const NrbfValue& graph);
    // Also refuses duplicate keys, which JSON readers would silently merge.
    static NrbfResult<NrbfValue> Parse(std::string_view text);
};

} // namespace varo
