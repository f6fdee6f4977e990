#pragma once

// The command dialects of the receipt printer.
enum class PrinterBTType { ESCPOS, CPCL };
