// The re-request flag: raised while a frame's page asks for its data again
// after the account answer (sub-code 104), so that the views can tell such a
// request from one of their own; a scope raises it and clears it however it
// ends.
#pragma once

bool IsPageReRequestRaised();

class PageReRequestScope {
public:
    PageReRequestScope();
    ~PageReRequestScope();
    PageReRequestScope(const PageReRequestScope&) = delete;
    PageReRequestScope& operator=(const PageReRequestScope&) = delete;
};
