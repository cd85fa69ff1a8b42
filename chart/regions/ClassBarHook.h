// A K-line page that took investor-class data hands its newest bar and its
// formula data source to the pages beside it that follow class data. The
// page layer installs who they are; without a hook nothing happens.
#pragma once

class CVqDataSource;
class CVqView;
struct BarRecord;

using ClassBarHook = void (*)(CVqView* host, const BarRecord* bar, CVqDataSource* source);

// Installs the hook; the previous one.
ClassBarHook SetClassBarHook(ClassBarHook hook);
void PassClassBar(CVqView* host, const BarRecord* bar, CVqDataSource* source);
