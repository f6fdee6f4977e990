#pragma once

// The fonts of the receipt printer; the row length depends on the one in use.
enum class PrinterBTFont { FONT_A, FONT_B };
