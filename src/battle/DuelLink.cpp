/*
 * Holds the one current link as a plain, non-owning pointer.
 */
#include "battle/DuelLink.h"

namespace {
// Whoever installs a link must clear it before destroying it, since nothing here deletes it or
// notices its end.
DuelLink* g_link = nullptr;
}  // namespace

DuelLink* DuelLink::Current() { return g_link; }
void DuelLink::SetCurrent(DuelLink* link) { g_link = link; }
