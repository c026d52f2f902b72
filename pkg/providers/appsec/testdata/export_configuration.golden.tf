# ---- AdvancedSettingsAttackPayloadLogging.tf


// terraform import korvel_appsec_advanced_settings_attack_payload_logging.korvel_appsec_advanced_settings_attack_payload_logging 43253
resource "korvel_appsec_advanced_settings_attack_payload_logging" "korvel_appsec_advanced_settings_attack_payload_logging" {
  config_id = 43253
  attack_payload_logging = <<-EOF
  {"enabled":true,"requestBody":{"type":"ATTACK_PAYLOAD"},"responseBody":{"type":"ATTACK_PAYLOAD"}}
  EOF
}

// terraform import korvel_appsec_advanced_settings_attack_payload_logging.korvel_appsec_advanced_settings_attack_payload_logging_override 43253:pol_1
resource "korvel_appsec_advanced_settings_attack_payload_logging" "korvel_appsec_advanced_settings_attack_payload_logging_override" {
  config_id = 43253
  security_policy_id = "pol_1"
  attack_payload_logging = <<-EOF
  {"enabled":true,"requestBody":{"type":"ATTACK_PAYLOAD"},"responseBody":{"type":"NONE"},"override":true}
  EOF
}
# ---- AdvancedSettingsLogging.tf


// terraform import korvel_appsec_advanced_settings_logging.korvel_appsec_advanced_settings_logging 43253
resource "korvel_appsec_advanced_settings_logging" "korvel_appsec_advanced_settings_logging" {
  config_id = 43253
  logging = <<-EOF
  {"allowSampling":true,"cookies":{"type":"none"},"customHeaders":{"type":"none"},"standardHeaders":{"type":"only","values":["Referer","User-Agent"]}}
  EOF
}

// terraform import korvel_appsec_advanced_settings_logging.korvel_appsec_advanced_settings_logging_override 43253:pol_1
resource "korvel_appsec_advanced_settings_logging" "korvel_appsec_advanced_settings_logging_override" {
  config_id = 43253
  security_policy_id = "pol_1"
  logging = <<-EOF
  {"allowSampling":true,"cookies":{"type":"all"},"customHeaders":{"type":"exclude","values":["X-Secret"]},"override":true,"standardHeaders":{"type":"only","values":["Accept"]}}
  EOF
}
# ---- AdvancedSettingsEvasivePathMatch.tf


// terraform import korvel_appsec_advanced_settings_evasive_path_match.korvel_appsec_advanced_settings_evasive_path_match_policy 43253:pol_1
resource "korvel_appsec_advanced_settings_evasive_path_match" "korvel_appsec_advanced_settings_evasive_path_match_policy" {
  config_id = 43253
  security_policy_id = "pol_1"
  enable_path_match = true
}
# ---- AdvancedSettingsPragmaHeader.tf


// terraform import korvel_appsec_advanced_settings_pragma_header.korvel_appsec_advanced_settings_pragma_header 43253
resource "korvel_appsec_advanced_settings_pragma_header" "korvel_appsec_advanced_settings_pragma_header" {
  config_id = 43253
  pragma_header = <<-EOF
  {"action":"REMOVE"}
  EOF
}

// terraform import korvel_appsec_advanced_settings_pragma_header.pragma_header_policy 43253:pol_1
resource "korvel_appsec_advanced_settings_pragma_header" "pragma_header_policy" {
  config_id = 43253
  security_policy_id = "pol_1"
  pragma_header = <<-EOF
  {"action":"REMOVE","conditionOperator":"OR","excludeCondition":[{"type":"ipMatch","positiveMatch":true,"header":"","value":["10.0.0.1"],"name":"","valueCase":false,"valueWildcard":false,"useHeaders":false}]}
  EOF
}
# ---- AdvancedSettingsPrefetch.tf


// terraform import korvel_appsec_advanced_settings_prefetch.korvel_appsec_advanced_settings_prefetch 43253
resource "korvel_appsec_advanced_settings_prefetch" "korvel_appsec_advanced_settings_prefetch" {
  config_id = 43253
  enable_app_layer = true
  all_extensions = false
  enable_rate_controls = false
  extensions = ["cgi","jsp","php"]
}
# ---- AdvancedSettingsRequestBody.tf


// terraform import korvel_appsec_advanced_settings_request_body.korvel_appsec_advanced_settings_request_body_policy 43253:pol_1
resource "korvel_appsec_advanced_settings_request_body" "korvel_appsec_advanced_settings_request_body_policy" {
  config_id = 43253
  security_policy_id = "pol_1"
  request_body_inspection_limit = "32"
}

// terraform import korvel_appsec_advanced_settings_request_body.korvel_appsec_advanced_settings_request_body_policy_1 43253:qa2
resource "korvel_appsec_advanced_settings_request_body" "korvel_appsec_advanced_settings_request_body_policy_1" {
  config_id = 43253
  security_policy_id = "qa2"
  request_body_inspection_limit = "16"
}
# ---- ApiRequestConstraints.tf


// terraform import korvel_appsec_api_request_constraints.api_request_constraints_pol_1 43253:pol_1
resource "korvel_appsec_api_request_constraints" "api_request_constraints_pol_1" {
  config_id = 43253
  security_policy_id = "pol_1"
  action = "alert"
}

// terraform import korvel_appsec_api_request_constraints.api_request_constraints_override_619183 43253:pol_1:619183
resource "korvel_appsec_api_request_constraints" "api_request_constraints_override_619183" {
  config_id = 43253
  security_policy_id = "pol_1"
  api_endpoint_id = "619183"
  action = "deny"
}

// terraform import korvel_appsec_api_request_constraints.api_request_constraints_override_619184 43253:qa2:619184
resource "korvel_appsec_api_request_constraints" "api_request_constraints_override_619184" {
  config_id = 43253
  security_policy_id = "qa2"
  api_endpoint_id = "619184"
  action = "alert"
}

// terraform import korvel_appsec_api_request_constraints.api_request_constraints_override_619185_1 43253:qa2:619185
resource "korvel_appsec_api_request_constraints" "api_request_constraints_override_619185_1" {
  config_id = 43253
  security_policy_id = "qa2"
  api_endpoint_id = "619185"
  action = "deny"
}
# ---- CustomDeny.tf


// terraform import korvel_appsec_custom_deny.korvel_appsec_custom_deny 43253:deny_custom_64386
resource "korvel_appsec_custom_deny" "korvel_appsec_custom_deny" {
  config_id = 43253
  custom_deny = <<-EOF
  {"description":"Shown to blocked clients","name":"Custom page","parameters":[{"name":"custom_deny_hostname","value":"deny.example.com"},{"name":"prevent_browser_cache","value":"true"}]}
  EOF
}
# ---- CustomRule.tf


// terraform import korvel_appsec_custom_rule.korvel_appsec_custom_rule 43253:661699
resource "korvel_appsec_custom_rule" "korvel_appsec_custom_rule" {
  config_id = 43253
  custom_rule = <<-EOF
  {"conditions":[{"positiveMatch":true,"type":"pathMatch","value":["/evil","/worse"],"valueCase":false,"valueIgnoreSegment":true,"valueNormalize":true,"valueWildcard":true},{"name":["X-Evil"],"nameWildcard":false,"positiveMatch":false,"type":"requestHeaderMatch","useXForwardForHeaders":false,"value":"1"}],"description":"Paths no one should ask for","effectiveTimePeriod":{"endDate":"2024-06-01T00:00:00Z","startDate":"2024-05-01T00:00:00Z"},"loggingOptions":{"logCustomRule":true},"name":"Block evil path","operation":"AND","samplingRate":10,"tag":["evil"]}
  EOF
}

// terraform import korvel_appsec_custom_rule.korvel_appsec_custom_rule_1 43253:661700
resource "korvel_appsec_custom_rule" "korvel_appsec_custom_rule_1" {
  config_id = 43253
  custom_rule = <<-EOF
  {"description":"line one\nline \"two\" \\ %%{x}","name":"evil $${path}","tag":["t"]}
  EOF
}
# ---- CustomRuleAction.tf


// terraform import korvel_appsec_custom_rule_action.korvel_appsec_custom_rule_action_pol_1 43253:pol_1:661699
resource "korvel_appsec_custom_rule_action" "korvel_appsec_custom_rule_action_pol_1" {
  config_id = 43253
  security_policy_id = "pol_1"
  custom_rule_id = 661699
  custom_rule_action = "deny"
}

// terraform import korvel_appsec_custom_rule_action.korvel_appsec_custom_rule_action_qa2 43253:qa2:661699
resource "korvel_appsec_custom_rule_action" "korvel_appsec_custom_rule_action_qa2" {
  config_id = 43253
  security_policy_id = "qa2"
  custom_rule_id = 661699
  custom_rule_action = "deny"
}

// terraform import korvel_appsec_custom_rule_action.korvel_appsec_custom_rule_action_qa2_1 43253:qa2:661700
resource "korvel_appsec_custom_rule_action" "korvel_appsec_custom_rule_action_qa2_1" {
  config_id = 43253
  security_policy_id = "qa2"
  custom_rule_id = 661700
  custom_rule_action = "alert"
}

// terraform import korvel_appsec_custom_rule_action.korvel_appsec_custom_rule_action_qa2_2 43253:qa2:661701
resource "korvel_appsec_custom_rule_action" "korvel_appsec_custom_rule_action_qa2_2" {
  config_id = 43253
  security_policy_id = "qa2"
  custom_rule_id = 661701
  custom_rule_action = "none"
}
# ---- MatchTarget.tf


// terraform import korvel_appsec_match_target.korvel_appsec_match_target_3190005 43253:3190005
resource "korvel_appsec_match_target" "korvel_appsec_match_target_3190005" {
  config_id = 43253
  match_target = <<-EOF
  {"defaultFile":"NO_MATCH","filePaths":["/*"],"hostnames":["www.example.com"],"isNegativeFileExtensionMatch":false,"isNegativePathMatch":false,"securityPolicy":{"policyId":"pol_1"},"type":"website"}
  EOF
}

// terraform import korvel_appsec_match_target.korvel_appsec_match_target_3190004 43253:3190004
resource "korvel_appsec_match_target" "korvel_appsec_match_target_3190004" {
  config_id = 43253
  match_target = <<-EOF
  {"apis":[{"id":619183,"name":"Orders"}],"bypassNetworkLists":[{"id":"1410_PARTNERS","name":"Partners"}],"securityPolicy":{"policyId":"pol_1"},"sequence":1,"targetId":3190004,"type":"api"}
  EOF
}
# ---- PenaltyBox.tf


// terraform import korvel_appsec_penalty_box.korvel_appsec_penalty_box_pol_1 43253:pol_1
resource "korvel_appsec_penalty_box" "korvel_appsec_penalty_box_pol_1" {
  config_id = 43253
  security_policy_id = "pol_1"
  penalty_box_protection = "true"
  penalty_box_action = "alert"
}
# ---- RatePolicy.tf


// terraform import korvel_appsec_rate_policy.korvel_appsec_rate_policy 43253:134644
resource "korvel_appsec_rate_policy" "korvel_appsec_rate_policy" {
  config_id = 43253
  rate_policy = <<-EOF
  {"additionalMatchOptions":[{"positiveMatch":true,"type":"ResponseStatusCondition","values":["400","401"]}],"averageThreshold":5,"burstThreshold":8,"clientIdentifier":"ip","description":"Errors from the origin","fileExtensions":{"positiveMatch":false,"values":["css","js"]},"hostnames":["www.example.com"],"hosts":{"positiveMatch":true,"values":["www.example.com"]},"matchType":"path","name":"Origin Error","path":{"positiveMatch":true,"values":["/login","/account"]},"pathMatchType":"Custom","pathUriPositiveMatch":true,"queryParameters":[{"name":"q","positiveMatch":true,"valueInRange":false,"values":["a","b"]}],"requestType":"ForwardResponse","sameActionOnIpv6":true,"type":"WAF","useXForwardForHeaders":false}
  EOF
}

// terraform import korvel_appsec_rate_policy.korvel_appsec_rate_policy_1 43253:134645
resource "korvel_appsec_rate_policy" "korvel_appsec_rate_policy_1" {
  config_id = 43253
  rate_policy = <<-EOF
  {"allTraffic":true,"averageThreshold":12,"burstThreshold":18,"matchType":"path","name":"Page View","pathUriPositiveMatch":false,"requestType":"ClientRequest","sameActionOnIpv6":false,"type":"WAF","useXForwardForHeaders":true}
  EOF
}
# ---- RatePolicyAction.tf


// terraform import korvel_appsec_rate_policy_action.korvel_appsec_rate_policy_action_pol_1 43253:pol_1:134644
resource "korvel_appsec_rate_policy_action" "korvel_appsec_rate_policy_action_pol_1" {
  config_id = 43253
  security_policy_id = "pol_1"
  rate_policy_id = 134644
  ipv4_action = "deny"
  ipv6_action = "alert"
}
# ---- ReputationProfile.tf


// terraform import korvel_appsec_reputation_profile.korvel_appsec_reputation_profile 43253:2106034
resource "korvel_appsec_reputation_profile" "korvel_appsec_reputation_profile" {
  config_id = 43253
  reputation_profile = <<-EOF
  {"condition":{"atomicConditions":[{"className":"AsNumberCondition","index":1,"positiveMatch":true,"value":["64512"]},{"checkIps":"connecting","className":"RequestHeaderCondition","host":["h.example.com"],"name":["User-Agent"],"nameWildcard":true,"value":["bot*"],"valueCase":true}],"positiveMatch":true},"context":"WEBATCK","name":"Web Attackers (High Threat)","sharedIpHandling":"NON_SHARED","threshold":9}
  EOF
}
# ---- ReputationProfileAction.tf


// terraform import korvel_appsec_reputation_profile_action.korvel_appsec_reputation_profile_action_pol_1 43253:pol_1:2106034
resource "korvel_appsec_reputation_profile_action" "korvel_appsec_reputation_profile_action_pol_1" {
  config_id = 43253
  security_policy_id = "pol_1"
  reputation_profile_id = 2106034
  action = "alert"
}
# ---- Rule.tf

 
// terraform import korvel_appsec_rule.korvel_appsec_rule_pol_1 43253:pol_1:950002
resource "korvel_appsec_rule" "korvel_appsec_rule_pol_1" { 
  config_id = 43253
  security_policy_id = "pol_1" 
  rule_id = 950002 
  rule_action = "deny"
  condition_exception = <<-EOF
  {"conditions":[{"paths":["/x"],"positiveMatch":true,"type":"pathMatch"}],"exception":{"anyHeaderCookieOrParam":["REQUEST_COOKIES"]}}
 
 EOF 
 
}
 
// terraform import korvel_appsec_rule.korvel_appsec_rule_qa2 43253:qa2:950003
resource "korvel_appsec_rule" "korvel_appsec_rule_qa2" { 
  config_id = 43253
  security_policy_id = "qa2" 
  rule_id = 950003 
  rule_action = "alert"
}

// terraform import korvel_appsec_rule.korvel_appsec_rule_qa2_1 43253:qa2:950004
resource "korvel_appsec_rule" "korvel_appsec_rule_qa2_1" { 
  config_id = 43253
  security_policy_id = "qa2" 
  rule_id = 950004 
  rule_action = "deny"
  condition_exception = <<-EOF
  {"exception":{"specificHeaderCookieOrParamNames":[{"names":["x-$${token}"],"selector":"REQUEST_HEADERS"}]}}
 
 EOF 
 
}
# ---- EvalRule.tf


// terraform import korvel_appsec_eval_rule.korvel_appsec_eval_rule_qa2 43253:qa2:950005
resource "korvel_appsec_eval_rule" "korvel_appsec_eval_rule_qa2" {
  config_id = 43253
  security_policy_id = "qa2"
  rule_id = 950005
  rule_action = "alert"
}
# ---- AttackGroup.tf


// terraform import korvel_appsec_attack_group.korvel_appsec_attack_group_pol_1 43253:pol_1:SQL
resource "korvel_appsec_attack_group" "korvel_appsec_attack_group_pol_1" {
  config_id = 43253
  security_policy_id = "pol_1"
  attack_group = "SQL"
  attack_group_action = "alert"
}

// terraform import korvel_appsec_attack_group.korvel_appsec_attack_group_qa2 43253:qa2:XSS
resource "korvel_appsec_attack_group" "korvel_appsec_attack_group_qa2" {
  config_id = 43253
  security_policy_id = "qa2"
  attack_group = "XSS"
  attack_group_action = "deny"
  condition_exception = <<-EOF
  {"advancedExceptions":{"conditionOperator":"AND","conditions":[{"header":"x-a","positiveMatch":false,"type":"requestHeaderValueMatch","value":"%%{b}"}]}}
  EOF
}
# ---- EvalGroup.tf


// terraform import korvel_appsec_eval_group.korvel_appsec_eval_group_qa2 43253:qa2:CMD
resource "korvel_appsec_eval_group" "korvel_appsec_eval_group_qa2" {
  config_id = 43253
  security_policy_id = "qa2"
  attack_group = "CMD"
  attack_group_action = "alert"
}
# ---- EvalPenaltyBox.tf


// terraform import korvel_appsec_eval_penalty_box.korvel_appsec_eval_penalty_box_pol_1 43253:pol_1
resource "korvel_appsec_eval_penalty_box" "korvel_appsec_eval_penalty_box_pol_1" {
  config_id = 43253
  security_policy_id = "pol_1"
  penalty_box_protection = false
  penalty_box_action = "deny"
}
# ---- ThreatIntel.tf


// terraform import korvel_appsec_threat_intel.threat_intel 43253:pol_1
resource "korvel_appsec_threat_intel" "threat_intel" {
  config_id = 43253
  security_policy_id = "pol_1"
  threat_intel = "on"
}

// terraform import korvel_appsec_threat_intel.threat_intel_1 43253:qa2
resource "korvel_appsec_threat_intel" "threat_intel_1" {
  config_id = 43253
  security_policy_id = "qa2"
  threat_intel = "off"
}
# ---- SecurityPolicy.tf


// terraform import korvel_appsec_security_policy.korvel_appsec_security_policy 43253:pol_1
resource "korvel_appsec_security_policy" "korvel_appsec_security_policy" {
  config_id = 43253
  security_policy_name = "Default policy"
  security_policy_prefix = "pol"
  default_settings = true
}

// terraform import korvel_appsec_security_policy.korvel_appsec_security_policy_1 43253:qa2
resource "korvel_appsec_security_policy" "korvel_appsec_security_policy_1" {
  config_id = 43253
  security_policy_name = "Team \"QA\" $${var.env} %%{if x}\\ branch"
  security_policy_prefix = "qa2"
  default_settings = true
}
# ---- SelectedHostname.tf


// terraform import korvel_appsec_selected_hostnames.korvel_appsec_selected_hostname 43253
resource "korvel_appsec_selected_hostnames" "korvel_appsec_selected_hostname" {
  config_id = 43253
  mode = "REPLACE"
  hostnames = ["www.example.com","api.example.com","$${host}.example.com"]
}
# ---- SiemSettings.tf


// terraform import korvel_appsec_siem_settings.siem_settings 43253
resource "korvel_appsec_siem_settings" "siem_settings" {
  config_id = 43253
  enable_siem = true
  enable_for_all_policies = false
  enable_snarv_siem = true
  siem_id = 1
  security_policy_ids = ["pol_1"]
}
# ---- SlowPost.tf


// terraform import korvel_appsec_slow_post.korvel_appsec_slow_post_pol_1 43253:pol_1
resource "korvel_appsec_slow_post" "korvel_appsec_slow_post_pol_1" {
  config_id = 43253
  security_policy_id = "pol_1"
  slow_rate_action = "abort"
  slow_rate_threshold_rate = 10
  slow_rate_threshold_period = 60
  duration_threshold_timeout = 15
}

// terraform import korvel_appsec_slow_post.korvel_appsec_slow_post_qa2 43253:qa2
resource "korvel_appsec_slow_post" "korvel_appsec_slow_post_qa2" {
  config_id = 43253
  security_policy_id = "qa2"
  slow_rate_action = "alert"
  duration_threshold_timeout = 20
}
# ---- IPGeoFirewall.tf


// terraform import korvel_appsec_ip_geo.korvel_appsec_ip_geo_pol_1 43253:pol_1
resource "korvel_appsec_ip_geo" "korvel_appsec_ip_geo_pol_1" {
  config_id = 43253
  security_policy_id = "pol_1"
  mode = "block"
  geo_network_lists = ["GEO_RU"]
  ip_network_lists = ["BLOCK_1","BLOCK_2"]
  exception_ip_network_lists = ["ALLOW_1"]
}

// terraform import korvel_appsec_ip_geo.korvel_appsec_ip_geo_qa2 43253:qa2
resource "korvel_appsec_ip_geo" "korvel_appsec_ip_geo_qa2" {
  config_id = 43253
  security_policy_id = "qa2"
  mode = "allow"
  geo_network_lists = []
  ip_network_lists = []
  exception_ip_network_lists = ["ALLOW_\"2\""]
}
# ---- QELSelectedHostnames.tf


// terraform import korvel_appsec_qel_selected_hostnames.qel_selected_hostnames_pol_1 43253:pol_1
resource "korvel_appsec_qel_selected_hostnames" "qel_selected_hostnames_pol_1" {
  config_id = 43253
  security_policy_id = "pol_1"
  protected_hosts = ["www.example.com"]
  evaluated_hosts = ["www.example.com"]
}

// terraform import korvel_appsec_qel_selected_hostnames.qel_selected_hostnames_qa2 43253:qa2
resource "korvel_appsec_qel_selected_hostnames" "qel_selected_hostnames_qa2" {
  config_id = 43253
  security_policy_id = "qa2"
  protected_hosts = []
  evaluated_hosts = ["qa.example.com"]
}
