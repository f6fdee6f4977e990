#pragma once

// Registers the Bluetooth LE client and the shared BleScannerManager, each made at its first
// lookup. A service already registered (a test's stand-in) is kept.
void setupLocator();
