#pragma once
// Helpers shared by the fuzz targets.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// A scratch file that the targets rewrite on every input.
QString scratchFile(const char* name);
bool writeScratch(const QString& path, const uint8_t* data, size_t size);

// Stops the fuzzer with a message when a property does not hold.
void check(bool condition, const char* what);
