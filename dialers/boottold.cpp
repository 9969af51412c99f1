#include "dialers/boottold.h"

#include "core/connectionstate.h"
#include "core/uniquefd.h"
#include "dialers/trust.h"

#include <QCryptographicHash>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

bool firstTimeThisBoot(const ModemlogConfig& config, const QString& key) {
    QString error;
    const UniqueFd folder =
        openTrustedFolder(config.state, {.make = true, .mode = 0755, .what = u"the state folder"_s}, error);
    if (!folder.valid())
        return true;
    // Hidden and without the state files' suffix, so no reader of the open
    // connections takes it for one.
    const QByteArray name =
        '.' + QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16) + ".told";
    const UniqueFd mark(
        ::openat(folder.get(), name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (!mark.valid() || !isTrustedFile(mark.get(), QString::fromLatin1(name), error))
        return true;
    const QByteArray boot = currentBootId().toLatin1();
    char said[64];
    const ssize_t n = ::pread(mark.get(), said, sizeof said, 0);
    if (!boot.isEmpty() && n == boot.size() && QByteArrayView(said, n) == boot)
        return false;
    // A mark that could not be written only says it once more next time.
    const bool marked = ::ftruncate(mark.get(), 0) == 0 &&
                        ::pwrite(mark.get(), boot.constData(), size_t(boot.size()), 0) == ssize_t(boot.size());
    Q_UNUSED(marked);
    return true;
}
