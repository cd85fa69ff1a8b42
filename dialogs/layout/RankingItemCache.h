// The ranking records of the fields chosen in the ranking-items dialog,
// by column id, kept for the whole run until that dialog's OK clears them:
// a later dialog of the run prefers a cached record to the stored one.
#pragma once

#include "grid/table/MarketMenus.h"

// The field's record, made zero-filled when missing.
RankingMenuRecord& CachedRankingItem(int columnId);
// The field's record, or null.
RankingMenuRecord* FindCachedRankingItem(int columnId);
void ClearRankingItemCache();
