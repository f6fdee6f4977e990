#pragma once

// What the application puts in place before its main window opens: the services behind the business
// code (company session, prints, scanner link, sounds, the editors' dialogs) and every screen. The
// executable calls it at start-up; so does a test that runs the whole window.
class AppStartup {
public:
    static void install();
};
