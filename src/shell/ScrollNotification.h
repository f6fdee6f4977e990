#pragma once

// What a scrolling list reports at each move: where it is and, for moves made by the user, which
// way they go (idle once the user has stopped).
struct ScrollNotification {
    enum class Kind { Update, UserScroll };
    enum class Direction { Idle, Forward, Reverse };

    Kind kind = Kind::Update;
    Direction direction = Direction::Idle;
    double maxScrollExtent = 0;
    double pixels = 0;
};
