#pragma once

#include <QString>

// The customers whose servers get a variant of the application's behaviour, recognised by the
// installation code of their server. The codes are deployment configuration: the setting
// "deployment/customerCodes<Name>" (for example "deployment/customerCodesOndraq") lists a
// customer's six-digit codes, separated by commas. NoPrezziDT and NoPoweredBy are the installations
// whose PDF documents hide the amounts of a transport document, and the powered-by line.
class CustomerVariants {
public:
    enum class Customer { Ondraq, Plovex, Zambrela, Dunestri, Merivost, Quelvaro, NoPrezziDT, NoPoweredBy };

    // Whether the installation code is one of the customer's; a blank code never is.
    static bool matches(Customer customer, const QString& matricola);

    // Forgets the codes read so far, so the next call reads the settings again (tests).
    static void resetForTests();
};
