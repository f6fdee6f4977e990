#pragma once

#include <any>

// What a detail screen closes its host with: whether the record was saved or removed, and the record
// itself (as the screen's record class) where the screen gives it back.
struct DetailResult {
    bool saved = false;
    bool removed = false;
    std::any model;
};
