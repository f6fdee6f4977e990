#pragma once

#include <QString>

// PROD for the shipped application; DEV is the development setting of the same code.
enum class Environment { PROD, DEV };

// The process-wide environment, set once by the entry point before anything else runs.
Environment environment();
void setEnvironment(Environment value);
// "Environment.PROD" or "Environment.DEV".
QString environmentText(Environment value);
