// A scratch program folder for the column catalogue: each test starts with
// no catalogue and frees (and so writes) whatever it built.
#pragma once

#include "app/Environment.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnProperty.h"
#include "tests/app/EnvironmentFixture.h"

class CatalogueFixture : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        GetEnvironment()->InitColorsAndFonts();
        FreeColumnCatalogue();
    }
    void TearDown() override {
        FreeColumnCatalogue();
        EnvironmentFixture::TearDown();
    }
    // Frees the catalogue (writing the file) and builds it again from it.
    void Restart() {
        FreeColumnCatalogue();
        BuildColumnCatalogue();
    }
    CString PropertyValue(const char* section, int id) {
        CString value;
        ReadColumnProperty(section, id, value);
        return value;
    }
};
