#pragma once
// Which of pppd's links are dial-up: the ones over a serial or modem device.
// PPPoE, PPPoA and the VPNs that run pppd on a pseudo-terminal (pptp, l2tp)
// are billed by volume or not at all, and are left alone.

#include <QString>
#include <QStringList>

#include <optional>

// pppd's tty argument names a serial or modem device: under /dev and not a
// pseudo-terminal. Judged by its name alone: a USB modem may be gone by the
// time the link is down.
bool isDialupTty(const QString& tty);

// The plugin among the words of pppd's options that carries the link over
// something else than a modem (rp-pppoe.so, pppoe.so, pppoatm.so,
// pppol2tp.so, pptp.so), or empty.
QString tunnelPluginIn(const QStringList& optionWords);

// The words of pppd's peer options file; none when it cannot be read.
QStringList peerOptionWords(const QString& peerFile);

// Whether pppd's link is dial-up, from the tty pppd named (none when the
// hook was not told) and the words of the peer's options (none without a
// peer): a modem's tty, and no plugin that carries it over something else.
bool isDialupLink(const std::optional<QString>& tty, const QStringList& peerOptionWords);
