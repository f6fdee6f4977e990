#pragma once

// A row widget of a list that shows one record. The list hands it the record again, as stored now, when
// the record changed elsewhere: the row shows it in place, so that whatever the person is doing on the
// row (a swipe, the question it asks) goes on.
template <typename T> class RecordRow {
public:
    virtual ~RecordRow() = default;
    virtual void showRecord(const T& record) = 0;
};
