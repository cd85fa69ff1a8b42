// Showing the favourites' keys in a list box or combo box.
#pragma once

class CComboBox;
class CListBox;

// Adds every key to the list box; without one, hands the keys to the pocket
// bar's favourites page (its installed filler; none: nothing happens).
void FillFavoriteList(CListBox* list);
// When there are keys: empties the combo box and adds every key.
void FillFavoriteCombo(CComboBox* combo);
