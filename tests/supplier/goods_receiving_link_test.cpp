// The supplier menu leads to goods receiving, which the stock subsystem keeps.
#include <gtest/gtest.h>

#include "data/modulo1.h"
#include "stock/velto01b.h"
#include "supplier/menus.h"
#include "support/fixture.h"

namespace {

TEST(SupplierMenu, RicevimentoMerciOpensTheGoodsReceivingMenu) {
  testing_support::TestDrive drive;
  Modulo1.forsel = 1;
  Modulo1.nomfor = "ALIMENTARI ROSSI SRL";
  auto* m = testing_support::openScreen<veltof>();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(forms::loaded<velto01b>(), nullptr);
  testing_support::click(m->Command7);
  EXPECT_NE(forms::loaded<velto01b>(), nullptr);
  testing_support::unloadAllForms();
}

}  // namespace
