#pragma once
// Which of pppd's links are dial-up: the ones over a serial or modem device.
// PPPoE, PPPoA and the VPNs that run pppd on a pseudo-terminal (pptp, l2tp)
// are billed by volume or not at all, and are left alone.

#include <QString>

// pppd's tty argument names a serial or modem device: under /dev and not a
// pseudo-terminal. Judged by its name alone: a USB modem may be gone by the
// time the link is down.
bool isDialupTty(const QString& tty);

// The plugin of pppd's peer options file that carries the link over
// something else than a modem (rp-pppoe.so, pppoe.so, pppoatm.so,
// pppol2tp.so, pptp.so), or empty.
QString tunnelPlugin(const QString& peerFile);
