#pragma once

#include "core/Company.h"
#include "support/FakeErpServer.h"

#include <QString>
#include <optional>

// Makes the fake server the current company's ERP server, through the preferences as the
// application does, and creates the API client; undoes both at the end. The company's remote
// host is the server's second address; the local/remote flag starts on the remote address.
class ErpTestCompany {
public:
    // `localHost`: the company's local host text, none for a company reached only remotely.
    explicit ErpTestCompany(const FakeErpServer& server, std::optional<QString> localHost = std::nullopt);
    ~ErpTestCompany();
    ErpTestCompany(const ErpTestCompany&) = delete;
    ErpTestCompany& operator=(const ErpTestCompany&) = delete;

    // Flips to the other address and chooses the company again, which forgets the time of the switch.
    void switchAddress();
    // Chooses the company again and makes the API client anew, both of which closing the parameters
    // drops: for a test that loads other parameters.
    void reopen();

private:
    void select();

    Company m_company;
};
