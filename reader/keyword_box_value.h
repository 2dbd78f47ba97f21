// What the keyword box holds: the value of its last input element in
// document order, told apart from "no element" and from an element with no
// value at all.
#pragma once

#include <string>

struct KeywordBoxValue {
    enum State { kNoInput, kNoValue, kValue } state = kNoInput;
    std::u16string text;
};
