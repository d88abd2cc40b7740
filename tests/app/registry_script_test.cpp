/*
 * Tests ParseRegistryScript, which reads a registry script into a list of RegistryScriptKey roots,
 * each with a name, removal mark, optional default value, named values and subkeys, filling %NAME%
 * placeholders from the given map. The cases cover quoted names, doubled quotes, %% escapes,
 * keyword letter case, replacements that contain script syntax, an empty script, and malformed
 * scripts that must all be refused.
 */
#include "app/registry_script.h"

#include <gtest/gtest.h>

namespace {

using Removal = RegistryScriptKey::Removal;

TEST(RegistryScript, ReadsKeysValuesAndRemovalMarks) {
  const auto roots = ParseRegistryScript(R"(
HKCR
{
	NoRemove CLSID
	{
		ForceRemove '%CLSID%' = s 'It''s a class'
		{
			LocalServer32 = s '%MODULE%'
			val AppID = s '100%%'
			Empty
		}
	}
	plain.key = S 'x'
}
)",
                                         {{"CLSID", "{1}"}, {"MODULE", "C:\\a b\\c.exe"}});
  ASSERT_TRUE(roots);
  ASSERT_EQ(roots->size(), 1u);
  const RegistryScriptKey& hkcr = roots->front();
  EXPECT_EQ(hkcr.name, "HKCR");
  ASSERT_EQ(hkcr.subkeys.size(), 2u);

  const RegistryScriptKey& parent = hkcr.subkeys[0];
  EXPECT_EQ(parent.name, "CLSID");
  // NoRemove gives kNever and ForceRemove kWhole; a key with no mark, like LocalServer32 below,
  // gets kIfEmpty.
  EXPECT_EQ(parent.removal, Removal::kNever);
  EXPECT_FALSE(parent.defaultValue);
  ASSERT_EQ(parent.subkeys.size(), 1u);

  const RegistryScriptKey& cls = parent.subkeys[0];
  EXPECT_EQ(cls.name, "{1}");
  EXPECT_EQ(cls.removal, Removal::kWhole);
  // A doubled quote inside quoted text reads as one quote.
  EXPECT_EQ(cls.defaultValue, "It's a class");
  ASSERT_EQ(cls.values.size(), 1u);
  // %% reads as a single percent sign, and a val entry becomes a value rather than a subkey.
  EXPECT_EQ(cls.values[0], (std::pair<std::string, std::string>("AppID", "100%")));
  ASSERT_EQ(cls.subkeys.size(), 2u);
  EXPECT_EQ(cls.subkeys[0].name, "LocalServer32");
  EXPECT_EQ(cls.subkeys[0].defaultValue, "C:\\a b\\c.exe");
  EXPECT_EQ(cls.subkeys[0].removal, Removal::kIfEmpty);
  EXPECT_EQ(cls.subkeys[1].name, "Empty");
  EXPECT_FALSE(cls.subkeys[1].defaultValue);

  EXPECT_EQ(hkcr.subkeys[1].name, "plain.key");
  // The value type letter ignores case, so S reads like s.
  EXPECT_EQ(hkcr.subkeys[1].defaultValue, "x");
}

TEST(RegistryScript, KeywordsIgnoreLetterCaseButQuotedNamesAreNames) {
  // VAL counts as the value keyword whatever its case, while the quoted 'val' is read as a key
  // name.
  const auto roots = ParseRegistryScript("HKCR { noremove A { VAL v = s '1' 'val' = s '2' } }", {});
  ASSERT_TRUE(roots);
  const RegistryScriptKey& a = roots->front().subkeys.at(0);
  EXPECT_EQ(a.removal, Removal::kNever);
  ASSERT_EQ(a.values.size(), 1u);
  ASSERT_EQ(a.subkeys.size(), 1u);
  EXPECT_EQ(a.subkeys[0].name, "val");
}

TEST(RegistryScript, ReplacementsNeverChangeTheStructure) {
  const std::string hostile = "x' } ForceRemove Other { '";
  const auto roots = ParseRegistryScript("HKCR { Key = s '%MODULE%' }", {{"MODULE", hostile}});
  ASSERT_TRUE(roots);
  ASSERT_EQ(roots->front().subkeys.size(), 1u);
  // The replacement's quotes and braces end up as data in the value, adding no key.
  EXPECT_EQ(roots->front().subkeys[0].defaultValue, hostile);
  EXPECT_TRUE(roots->front().subkeys[0].subkeys.empty());
}

TEST(RegistryScript, AnEmptyScriptHasNoRoots) {
  const auto roots = ParseRegistryScript(" \r\n\t", {});
  ASSERT_TRUE(roots);
  EXPECT_TRUE(roots->empty());
}

TEST(RegistryScript, RefusesMalformedScripts) {
  const char* const scripts[] = {
      "HKCR { k = s 'x' ",           // no closing brace
      "HKCR { k = s 'x }",           // quote never closed
      "HKCR { k = s '%NOPE%' }",     // unknown replacement
      "HKCR { k = s '50%' }",        // lone percent sign
      "HKCR { k = d '1' }",          // a value type other than text
      "HKCR { k = 'x' }",            // no value type
      "HKCR { val = s 'x' }",        // value without a name
      "HKCR { '' = s 'x' }",         // a key without a name would be its parent
      "HKCR { ForceRemove }",        // mark without a key
      "HKCR k",                      // root without a body
      "{ }",                         // body without a root
      "HKCR { } }",                  // stray brace
  };
  // Each script gets a map holding K, so every refusal comes from the script itself rather than an
  // empty map.
  for (const char* script : scripts) EXPECT_FALSE(ParseRegistryScript(script, {{"K", "v"}})) << script;
}

}  // namespace
