/*
 * Latches cancellation, setting the flag before the signal goes out.
 */
#include "api/CancelToken.h"

void CancelToken::cancel() {
    if (m_cancelled)
        return;
    m_cancelled = true;
    Q_EMIT cancelled();
}
