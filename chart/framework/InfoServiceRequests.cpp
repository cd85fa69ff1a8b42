/*
 * Keeps one shared request object, built on the first call.
 */
#include "chart/framework/InfoServiceRequests.h"

CPaneRequests& InfoServiceRequests() {
    static CPaneRequests requests;
    return requests;
}
