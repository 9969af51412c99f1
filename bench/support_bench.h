#pragma once
// What every benchmark needs: services without a window, a median timer and
// the peak memory of the process.

#include "core/services.h"

#include <QStringList>
#include <functional>

namespace bench {

class BenchServices final : public Services {
public:
    explicit BenchServices(QString dir) : dir_(std::move(dir)) {}
    void message(const QString& text, Icon) override { messages.append(text); }
    QString programDir() override { return dir_; }
    QDate today() override { return QDate(1997, 6, 1); }
    SettingsStore& settings() override { return store_; }
    QString openFile(const QString&, const QString& startName) override { return startName; }
    void showHelp(const QString&) override {}
    QStringList messages;

private:
    QString dir_;
    MemorySettingsStore store_;
};

// Median of the rounds in milliseconds; `prepare` runs untimed before each.
double medianMillis(int rounds, const std::function<void()>& prepare, const std::function<void()>& work);

// Peak resident memory of this process so far, in MiB.
double peakMiB();
// Resident memory now, in MiB.
double residentMiB();

} // namespace bench
