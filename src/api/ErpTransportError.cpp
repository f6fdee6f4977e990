/*
 * Fills the exception that carries a transport failure to the callers.
 */
#include "api/ErpTransportError.h"

// m_utf8 is declared last and reads the member, because the parameter has been moved from by then.
ErpTransportError::ErpTransportError(Kind kind, QString description, QString cause,
                                     std::optional<ErpResponse> response)
    : m_kind(kind), m_description(std::move(description)), m_cause(std::move(cause)),
      m_response(std::move(response)), m_utf8(m_description.toUtf8()) {}
