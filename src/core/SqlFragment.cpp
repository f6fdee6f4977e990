/*
 * Appends text and values in the same order, so markers still match their values.
 */
#include "core/SqlFragment.h"

#include "core/StringUtils.h"

bool SqlFragment::isBlank() const {
    return StringUtils::isEmpty(m_text);
}

SqlFragment& SqlFragment::operator+=(const SqlFragment& other) {
    m_text += other.m_text;
    m_values += other.m_values;
    return *this;
}
