/*
 * Defines the runtime class data that DECLARE_DYNAMIC declares for CPageDocTemplate.
 */
#include "pages/PageDocTemplate.h"

IMPLEMENT_DYNAMIC(CPageDocTemplate, CMultiDocTemplate)
