// The sort report page as its ranking grid sees it. The page that pages a
// server ranking into the grid implements it (pages/); the grid's title
// strip reads the page's description for its title and, from its menus,
// changes the description and asks the page again.
#pragma once

class CStockParam;

class ISortReportHost {
public:
    virtual ~ISortReportHost() = default;
    // The page description: bits 0-15 of the option word the ranking's kind
    // bit, bits 24-31 the N of an N-minute ranking, the market the ranked
    // market (on a block ranking page the code names the block's index).
    virtual CStockParam& SortDescription() = 0;
    // Asks for the grid's ranking and page again.
    virtual void RequestData() = 0;
    // Empties the grid's rows; its title strip and captions stay.
    virtual void ResetGridRows() = 0;
    // The page ranks the stocks of one block instead of a market.
    virtual bool RanksBlock() const = 0;
};
