/*
 * Hands the bytes of a request body to Qt in a single forward pass.
 */
#include "api/OneShotBody.h"

#include <algorithm>
#include <cstring>

OneShotBody::OneShotBody(QByteArray data) : m_data(std::move(data)) {
    open(QIODevice::ReadOnly);
}

qint64 OneShotBody::readData(char* data, qint64 maxSize) {
    const qint64 from = pos();
    // With 10 bytes, position 8 and room for 16, this copies 2; at the end it copies 0.
    const qint64 count = std::clamp(m_data.size() - from, qint64(0), maxSize);
    std::memcpy(data, m_data.constData() + from, size_t(count));
    return count;
}
