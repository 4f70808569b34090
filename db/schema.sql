-- Tables of lzdeal.mdb.
-- Dates are "yyyy-mm-dd" text; amounts are DECIMAL (numeric affinity) and are
-- read as fixed point with four decimals; yes/no columns hold 0 or 1.
-- Uniqueness and references are kept by the program, not by the database.
-- AUTOINCREMENT because "order by id" must stay the order of entry even after
-- the newest row was deleted.

CREATE TABLE pactinfo (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  htbh TEXT,
  htmc TEXT,
  htfl TEXT,
  sfklx TEXT,
  htje DECIMAL(18,4),
  money_type TEXT,
  jsfs TEXT,
  htqdrq TEXT,
  htzt TEXT,
  ssxm TEXT,
  htxs TEXT,
  htzxfs TEXT,
  zrbm TEXT,
  zrr TEXT,
  htbd TEXT,
  start_date TEXT,
  end_date TEXT,
  htjf TEXT,
  htjf_fzr TEXT,
  htyf TEXT,
  htyf_fzr TEXT,
  htzynr TEXT,
  htycqk TEXT,
  dzhtlj TEXT,
  swhtwz TEXT,
  htsfgd INTEGER,
  ywy TEXT,
  htlrrq TEXT,
  lrr TEXT,
  xgr TEXT,
  htxgrq TEXT,
  bz TEXT,
  zdy1 TEXT,
  zdy2 TEXT,
  zdy3 TEXT,
  zdy4 TEXT,
  zdy5 TEXT,
  zdy6 TEXT
);

CREATE TABLE sfkjl (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  htbh TEXT,
  sfbh TEXT,
  jsfs TEXT,
  fpje DECIMAL(18,4),
  sjje DECIMAL(18,4),
  sfrq TEXT,
  lrr TEXT,
  lrrq TEXT,
  xgr TEXT,
  xgrq TEXT,
  bz TEXT
);

CREATE TABLE htzxqk (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  htbh TEXT,
  rq TEXT,
  htzxqksm TEXT,
  zxjd TEXT,
  zrr TEXT,
  lrr TEXT,
  lrrq TEXT,
  xgr TEXT,
  xgrq TEXT
);

CREATE TABLE htbgqk (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  htbh TEXT,
  bgbh TEXT,
  bgxm TEXT,
  bgq TEXT,
  bgh TEXT,
  sqrq TEXT,
  sqr TEXT,
  bgsm TEXT,
  bgrq TEXT,
  pzr TEXT,
  pzrq TEXT,
  bz TEXT,
  lrr TEXT,
  lrrq TEXT,
  xgr TEXT,
  xgrq TEXT
);

CREATE TABLE htwyqk (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  htbh TEXT,
  wybh TEXT,
  dfdsr TEXT,
  htjd TEXT,
  wyje DECIMAL(18,4),
  wyyy TEXT,
  clcx TEXT,
  cljg TEXT,
  wyksrq TEXT,
  wyjsrq TEXT,
  bz TEXT,
  lrr TEXT,
  lrrq TEXT,
  xgr TEXT,
  xgrq TEXT
);

CREATE TABLE htspqk (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  htbh TEXT,
  spbh TEXT,
  sprq TEXT,
  spyj TEXT,
  spyy TEXT,
  spfs TEXT,
  spje DECIMAL(18,4),
  bz TEXT,
  lrr TEXT,
  lrrq TEXT,
  xgr TEXT,
  xgrq TEXT
);

CREATE TABLE tongzhi (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  tzbh TEXT,
  tzmc TEXT,
  tznr TEXT,
  tzry TEXT,
  zycd TEXT,
  tznb TEXT,
  kstx_date TEXT,
  jstx_date TEXT,
  bz TEXT,
  lrrq TEXT,
  lrr TEXT,
  xgrq TEXT,
  xgr TEXT
);

CREATE TABLE wldwzl (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  dwbh TEXT,
  dwmc TEXT,
  pyjm TEXT,
  flmc TEXT,
  lbid INTEGER,
  lxr TEXT,
  lxdh TEXT,
  lxcz TEXT,
  mobile TEXT,
  lxdz TEXT,
  dzyj TEXT,
  yzbm TEXT,
  khyh TEXT,
  yhzh TEXT,
  sh TEXT,
  gsfr TEXT,
  bz TEXT
);

-- Tree tables: the program assigns id (largest + 1); pid is also compared as
-- quoted text, which the INTEGER affinity turns back into a number.
CREATE TABLE htfl (
  id INTEGER PRIMARY KEY,
  htfl_name TEXT,
  pyjm TEXT,
  pid INTEGER,
  haschild INTEGER
);

CREATE TABLE xmgl (
  id INTEGER PRIMARY KEY,
  xm_name TEXT,
  pyjm TEXT,
  pid INTEGER,
  haschild INTEGER
);

CREATE TABLE dwfl (
  id INTEGER PRIMARY KEY,
  fl_name TEXT,
  pyjm TEXT,
  pid INTEGER,
  haschild INTEGER
);

CREATE TABLE moneytypeset (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  moneytype TEXT
);

CREATE TABLE htxsset (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  xsmc TEXT
);

CREATE TABLE htzxfsset (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  htzxfs TEXT
);

CREATE TABLE jsfsset (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  jsfs TEXT
);

CREATE TABLE departset (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  departname TEXT,
  pyjm TEXT
);

CREATE TABLE zrrset (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  zrr TEXT,
  pyjm TEXT
);

CREATE TABLE ywyset (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  ywy TEXT,
  pyjm TEXT
);

CREATE TABLE htztset (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  htzt TEXT
);

-- Rights in the order of the rights window's check tree; a new operator
-- starts without any right.
CREATE TABLE operator (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  czy TEXT,
  pass TEXT,
  xtgl_modi_pass INTEGER DEFAULT 0,
  xtgl_add_edit_user INTEGER DEFAULT 0,
  xtgl_setquanxian INTEGER DEFAULT 0,
  xtgl_xtcs INTEGER DEFAULT 0,
  xtgl_tongzhi INTEGER DEFAULT 0,
  xtgl_gridset INTEGER DEFAULT 0,
  xtgl_gridsave INTEGER DEFAULT 0,
  base_wldwzl INTEGER DEFAULT 0,
  base_wldwzl_add INTEGER DEFAULT 0,
  base_wldwzl_edit INTEGER DEFAULT 0,
  base_wldwzl_delete INTEGER DEFAULT 0,
  base_wldwzl_inexcel INTEGER DEFAULT 0,
  base_wldwfl INTEGER DEFAULT 0,
  base_htfl INTEGER DEFAULT 0,
  base_xmgl INTEGER DEFAULT 0,
  base_htzt_set INTEGER DEFAULT 0,
  base_htxs_set INTEGER DEFAULT 0,
  base_zxfs_set INTEGER DEFAULT 0,
  base_jsfs_set INTEGER DEFAULT 0,
  base_moneytype_set INTEGER DEFAULT 0,
  base_zrbm_set INTEGER DEFAULT 0,
  base_zrr_set INTEGER DEFAULT 0,
  base_ywy_set INTEGER DEFAULT 0,
  base_gsxx_set INTEGER DEFAULT 0,
  base_zdy_set INTEGER DEFAULT 0,
  htgl_addht INTEGER DEFAULT 0,
  htgl_copyaddht INTEGER DEFAULT 0,
  htgl_editht INTEGER DEFAULT 0,
  htgl_deleteht INTEGER DEFAULT 0,
  htgl_viewht INTEGER DEFAULT 0,
  htgl_batchedithtfl INTEGER DEFAULT 0,
  htgl_batcheditzrbm INTEGER DEFAULT 0,
  htgl_ht_inexcel INTEGER DEFAULT 0,
  htgl_sfkjl_add INTEGER DEFAULT 0,
  htgl_sfkjl_edit INTEGER DEFAULT 0,
  htgl_sfkjl_delete INTEGER DEFAULT 0,
  htgl_zxqk_add INTEGER DEFAULT 0,
  htgl_zxqk_edit INTEGER DEFAULT 0,
  htgl_zxqk_delete INTEGER DEFAULT 0,
  htgl_htbg_add INTEGER DEFAULT 0,
  htgl_htbg_edit INTEGER DEFAULT 0,
  htgl_htbg_delete INTEGER DEFAULT 0,
  htgl_htwy_add INTEGER DEFAULT 0,
  htgl_htwy_edit INTEGER DEFAULT 0,
  htgl_htwy_delete INTEGER DEFAULT 0,
  htgl_htsp_add INTEGER DEFAULT 0,
  htgl_htsp_edit INTEGER DEFAULT 0,
  htgl_htsp_delete INTEGER DEFAULT 0,
  htprint_dqht INTEGER DEFAULT 0,
  htprint_dqht_sfkjl INTEGER DEFAULT 0,
  htprint_dqht_zxqk INTEGER DEFAULT 0,
  htprint_dqht_bgqk INTEGER DEFAULT 0,
  htprint_dqht_wyqk INTEGER DEFAULT 0,
  htprint_dqht_spqk INTEGER DEFAULT 0,
  htprint_htzlinfo INTEGER DEFAULT 0,
  htprint_htys1 INTEGER DEFAULT 0,
  htprint_htys2 INTEGER DEFAULT 0,
  htprint_report_set INTEGER DEFAULT 0,
  htprint_export INTEGER DEFAULT 0,
  tj_htsl INTEGER DEFAULT 0,
  tj_htsfkmx INTEGER DEFAULT 0,
  tj_htsfkhz INTEGER DEFAULT 0,
  tj_wldwsfkhz INTEGER DEFAULT 0,
  tj_ywysfkhz INTEGER DEFAULT 0,
  tj_htzxqk INTEGER DEFAULT 0,
  tj_htbgqk INTEGER DEFAULT 0,
  tj_htwyqk INTEGER DEFAULT 0,
  tj_htspqk INTEGER DEFAULT 0,
  tj_ht_tongzhi INTEGER DEFAULT 0,
  sjwh_sjbf INTEGER DEFAULT 0,
  sjwh_sjhf INTEGER DEFAULT 0,
  sjwh_sjys INTEGER DEFAULT 0,
  sjwh_sjcsh INTEGER DEFAULT 0
);

-- The one settings row.
CREATE TABLE baseset (
  softname TEXT,
  gs_name TEXT,
  gs_fr TEXT,
  gs_dh TEXT,
  gs_dz TEXT,
  backpath TEXT,
  LastBackDate TEXT,
  wldwid_length INTEGER,
  httx_alert INTEGER,
  httx_days INTEGER,
  main_treeview_width INTEGER,
  HTID_Add INTEGER,
  HtbgID_Add INTEGER,
  SFKID_Add INTEGER,
  HtwyID_Add INTEGER,
  HtspID_Add INTEGER,
  TZID_Add INTEGER
);

CREATE TABLE fieldshow (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  field_name TEXT,
  f_name TEXT,
  is_show INTEGER,
  f_width INTEGER,
  index_id INTEGER,
  table_name TEXT
);

CREATE TABLE zdsz (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  zd TEXT,
  old_name TEXT,
  new_name TEXT
);

CREATE TABLE ybqh (
  province TEXT,
  city TEXT,
  tel_id TEXT,
  post_id TEXT
);
