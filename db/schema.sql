-- Tables of lzdeal.mdb.
-- Dates are "yyyy-mm-dd" text; amounts are DECIMAL (numeric affinity) and are
-- read as fixed point with four decimals; yes/no columns hold 0 or 1.
-- Uniqueness and references are kept by the program, not by the database.
-- AUTOINCREMENT because "order by id" must stay the order of entry even after
-- the newest row was deleted.

-- 合同信息 contracts
CREATE TABLE pactinfo (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  htbh TEXT,                            -- 合同编号 contract number
  htmc TEXT,                            -- 合同名称 contract name
  htfl TEXT,                            -- 合同分类 contract category, an htfl_name
  sfklx TEXT,                           -- 收付款类型 receipt or payment (收款 or 付款)
  htje DECIMAL(18,4),                   -- 合同金额 contract amount
  money_type TEXT,                      -- 货币类型 currency
  jsfs TEXT,                            -- 结算方式 settlement method
  htqdrq TEXT,                          -- 合同签订日期 signing date
  htzt TEXT,                            -- 合同状态 contract state
  ssxm TEXT,                            -- 所属项目 project, an xm_name
  htxs TEXT,                            -- 合同形式 contract form
  htzxfs TEXT,                          -- 合同执行方式 execution method
  zrbm TEXT,                            -- 责任部门 responsible department
  zrr TEXT,                             -- 责任人 responsible person
  htbd TEXT,                            -- 合同标的 subject of the contract
  start_date TEXT,                      -- 开始日期 start date
  end_date TEXT,                        -- 结束日期 end date
  htjf TEXT,                            -- 合同甲方 party A, a partner name
  htjf_fzr TEXT,                        -- 甲方负责人 person in charge for party A
  htyf TEXT,                            -- 合同乙方 party B, a partner name
  htyf_fzr TEXT,                        -- 乙方负责人 person in charge for party B
  htzynr TEXT,                          -- 合同主要内容 main content
  htycqk TEXT,                          -- 合同异常情况 irregularities
  dzhtlj TEXT,                          -- 电子合同路径 path of the electronic contract file
  swhtwz TEXT,                          -- 实物合同位置 where the paper contract is kept
  htsfgd INTEGER,                       -- 合同是否归档 archived (0 or 1)
  ywy TEXT,                             -- 业务员 salesperson
  htlrrq TEXT,                          -- 合同录入日期 date entered
  lrr TEXT,                             -- 录入人 entered by
  xgr TEXT,                             -- 修改人 last modified by
  htxgrq TEXT,                          -- 合同修改日期 date last modified
  bz TEXT,                              -- 备注 remarks
  zdy1 TEXT,                            -- 自定义1 custom field 1, captioned in zdsz
  zdy2 TEXT,                            -- 自定义2 custom field 2, captioned in zdsz
  zdy3 TEXT,                            -- 自定义3 custom field 3, captioned in zdsz
  zdy4 TEXT,                            -- 自定义4 custom field 4, captioned in zdsz
  zdy5 TEXT,                            -- 自定义5 custom field 5, captioned in zdsz
  zdy6 TEXT                             -- 自定义6 custom field 6, captioned in zdsz
);

-- 收付款记录 receipts and payments of a contract
CREATE TABLE sfkjl (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  htbh TEXT,                            -- 合同编号 number of the contract the record belongs to
  sfbh TEXT,                            -- 收付编号 receipt or payment number
  jsfs TEXT,                            -- 结算方式 settlement method
  fpje DECIMAL(18,4),                   -- 发票金额 invoiced amount
  sjje DECIMAL(18,4),                   -- 实际金额 amount actually received or paid
  sfrq TEXT,                            -- 收付日期 date received or paid
  lrr TEXT,                             -- 录入人 entered by
  lrrq TEXT,                            -- 录入日期 date entered
  xgr TEXT,                             -- 修改人 last modified by
  xgrq TEXT,                            -- 修改日期 date last modified
  bz TEXT                               -- 备注 remarks
);

-- 合同执行情况 execution records of a contract
CREATE TABLE htzxqk (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  htbh TEXT,                            -- 合同编号 number of the contract the record belongs to
  rq TEXT,                              -- 执行日期 date of execution
  htzxqksm TEXT,                        -- 合同执行情况说明 what was done
  zxjd TEXT,                            -- 执行进度 progress
  zrr TEXT,                             -- 执行责任人 person responsible
  lrr TEXT,                             -- 录入人 entered by
  lrrq TEXT,                            -- 录入日期 date entered
  xgr TEXT,                             -- 修改人 last modified by
  xgrq TEXT                             -- 修改日期 date last modified
);

-- 合同变更情况 changes of a contract
CREATE TABLE htbgqk (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  htbh TEXT,                            -- 合同编号 number of the contract the record belongs to
  bgbh TEXT,                            -- 变更编号 change number
  bgxm TEXT,                            -- 变更项目 what is changed
  bgq TEXT,                             -- 变更前 value before
  bgh TEXT,                             -- 变更后 value after
  sqrq TEXT,                            -- 申请日期 date applied for
  sqr TEXT,                             -- 申请人 applicant
  bgsm TEXT,                            -- 变更说明 description of the change
  bgrq TEXT,                            -- 变更日期 date of the change
  pzr TEXT,                             -- 批准人 approved by
  pzrq TEXT,                            -- 批准日期 date approved
  bz TEXT,                              -- 备注 remarks
  lrr TEXT,                             -- 录入人 entered by
  lrrq TEXT,                            -- 录入日期 date entered
  xgr TEXT,                             -- 修改人 last modified by
  xgrq TEXT                             -- 修改日期 date last modified
);

-- 合同违约情况 breaches of a contract
CREATE TABLE htwyqk (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  htbh TEXT,                            -- 合同编号 number of the contract the record belongs to
  wybh TEXT,                            -- 违约编号 breach number
  dfdsr TEXT,                           -- 对方当事人 the other party
  htjd TEXT,                            -- 合同阶段 stage of the contract (初期, 中期 or 后期)
  wyje DECIMAL(18,4),                   -- 违约金额 amount of the breach
  wyyy TEXT,                            -- 违约原因 cause of the breach
  clcx TEXT,                            -- 处理程序 how it is handled
  cljg TEXT,                            -- 处理结果 outcome
  wyksrq TEXT,                          -- 违约开始日期 date the breach began
  wyjsrq TEXT,                          -- 违约结束日期 date the breach ended
  bz TEXT,                              -- 备注 remarks
  lrr TEXT,                             -- 录入人 entered by
  lrrq TEXT,                            -- 录入日期 date entered
  xgr TEXT,                             -- 修改人 last modified by
  xgrq TEXT                             -- 修改日期 date last modified
);

-- 合同索赔情况 claims under a contract
CREATE TABLE htspqk (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  htbh TEXT,                            -- 合同编号 number of the contract the record belongs to
  spbh TEXT,                            -- 索赔编号 claim number
  sprq TEXT,                            -- 索赔日期 claim date
  spyj TEXT,                            -- 索赔依据 grounds of the claim
  spyy TEXT,                            -- 索赔原因 reason for the claim
  spfs TEXT,                            -- 索赔方式 how the claim is made
  spje DECIMAL(18,4),                   -- 索赔金额 amount claimed
  bz TEXT,                              -- 备注 remarks
  lrr TEXT,                             -- 录入人 entered by
  lrrq TEXT,                            -- 录入日期 date entered
  xgr TEXT,                             -- 修改人 last modified by
  xgrq TEXT                             -- 修改日期 date last modified
);

-- 通知 notices
CREATE TABLE tongzhi (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  tzbh TEXT,                            -- 通知编号 notice number
  tzmc TEXT,                            -- 通知名称 title
  tznr TEXT,                            -- 通知内容 text of the notice
  tzry TEXT,                            -- 通知人员 people notified
  zycd TEXT,                            -- 重要程度 importance
  tznb TEXT,                            -- 通知类别 kind of notice
  kstx_date TEXT,                       -- 开始提醒时间 first day of reminding
  jstx_date TEXT,                       -- 结束提醒时间 last day of reminding
  bz TEXT,                              -- 备注 remarks
  lrrq TEXT,                            -- 录入日期 date entered
  lrr TEXT,                             -- 录入人 entered by
  xgrq TEXT,                            -- 修改日期 date last modified
  xgr TEXT                              -- 修改人 last modified by
);

-- 往来单位资料 business partners
CREATE TABLE wldwzl (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  dwbh TEXT,                            -- 单位编号 partner number
  dwmc TEXT,                            -- 单位名称 partner name
  pyjm TEXT,                            -- 拼音简码 pinyin initials of the name
  flmc TEXT,                            -- 分类名称 category name, a dwfl fl_name
  lbid INTEGER,                         -- 类别编号 category id, a dwfl id
  lxr TEXT,                             -- 联系人 contact person
  lxdh TEXT,                            -- 联系电话 telephone
  lxcz TEXT,                            -- 联系传真 fax
  mobile TEXT,                          -- 手机 mobile telephone
  lxdz TEXT,                            -- 联系地址 address
  dzyj TEXT,                            -- 电子邮件 e-mail
  yzbm TEXT,                            -- 邮政编码 postcode
  khyh TEXT,                            -- 开户银行 bank
  yhzh TEXT,                            -- 银行帐号 bank account
  sh TEXT,                              -- 税号 tax number
  gsfr TEXT,                            -- 公司法人 legal representative
  bz TEXT                               -- 备注 remarks
);

-- Tree tables: the program assigns id (largest + 1); pid is also compared as
-- quoted text, which the INTEGER affinity turns back into a number.
-- 合同分类 contract categories (tree)
CREATE TABLE htfl (
  id INTEGER PRIMARY KEY, -- node id, the largest id plus one
  htfl_name TEXT,         -- 合同分类名称 category name
  pyjm TEXT,              -- 拼音简码 pinyin initials of the name
  pid INTEGER,            -- id of the parent node, 0 at the top level
  haschild INTEGER        -- the node has children (0 or 1)
);

-- 项目管理 projects (tree)
CREATE TABLE xmgl (
  id INTEGER PRIMARY KEY, -- node id, the largest id plus one
  xm_name TEXT,           -- 项目名称 project name
  pyjm TEXT,              -- 拼音简码 pinyin initials of the name
  pid INTEGER,            -- id of the parent node, 0 at the top level
  haschild INTEGER        -- the node has children (0 or 1)
);

-- 单位分类 partner categories (tree)
CREATE TABLE dwfl (
  id INTEGER PRIMARY KEY, -- node id, the largest id plus one
  fl_name TEXT,           -- 分类名称 category name
  pyjm TEXT,              -- 拼音简码 pinyin initials of the name
  pid INTEGER,            -- id of the parent node, 0 at the top level
  haschild INTEGER        -- the node has children (0 or 1)
);

-- 货币类型设置 currencies
CREATE TABLE moneytypeset (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  moneytype TEXT                        -- 货币类型 currency
);

-- 合同形式设置 contract forms
CREATE TABLE htxsset (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  xsmc TEXT                             -- 形式名称 contract form
);

-- 合同执行方式设置 execution methods
CREATE TABLE htzxfsset (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  htzxfs TEXT                           -- 合同执行方式 execution method
);

-- 结算方式设置 settlement methods
CREATE TABLE jsfsset (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  jsfs TEXT                             -- 结算方式 settlement method
);

-- 部门设置 departments
CREATE TABLE departset (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  departname TEXT,                      -- 部门名称 department
  pyjm TEXT                             -- 拼音简码 pinyin initials of the name
);

-- 责任人设置 responsible persons
CREATE TABLE zrrset (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  zrr TEXT,                             -- 责任人 responsible person
  pyjm TEXT                             -- 拼音简码 pinyin initials of the name
);

-- 业务员设置 salespeople
CREATE TABLE ywyset (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  ywy TEXT,                             -- 业务员 salesperson
  pyjm TEXT                             -- 拼音简码 pinyin initials of the name
);

-- 合同状态设置 contract states
CREATE TABLE htztset (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  htzt TEXT                             -- 合同状态 contract state
);

-- 操作员 operators and their rights
-- Rights in the order of the rights window's check tree; a new operator
-- starts without any right.
CREATE TABLE operator (
  id INTEGER PRIMARY KEY AUTOINCREMENT,  -- row id, in order of entry
  czy TEXT,                              -- 操作员 operator name
  pass TEXT,                             -- stored password, enciphered
  xtgl_modi_pass INTEGER DEFAULT 0,      -- 修改口令 change own password
  xtgl_add_edit_user INTEGER DEFAULT 0,  -- 添加或删除操作员 add or delete operators
  xtgl_setquanxian INTEGER DEFAULT 0,    -- 设置操作员权限 set the rights of operators
  xtgl_xtcs INTEGER DEFAULT 0,           -- 系统参数 system settings
  xtgl_tongzhi INTEGER DEFAULT 0,        -- 通知管理 notices register
  xtgl_gridset INTEGER DEFAULT 0,        -- 设置表格列属性 set the grid columns
  xtgl_gridsave INTEGER DEFAULT 0,       -- 保存表格的属性 save the grid layout
  base_wldwzl INTEGER DEFAULT 0,         -- 往来单位资料管理 partner register
  base_wldwzl_add INTEGER DEFAULT 0,     -- 往来单位资料管理--新增 add partners
  base_wldwzl_edit INTEGER DEFAULT 0,    -- 往来单位资料管理--修改 modify partners
  base_wldwzl_delete INTEGER DEFAULT 0,  -- 往来单位资料管理--删除 delete partners
  base_wldwzl_inexcel INTEGER DEFAULT 0, -- 往来单位资料管理--导入 import partners
  base_wldwfl INTEGER DEFAULT 0,         -- 往来单位分类 partner categories
  base_htfl INTEGER DEFAULT 0,           -- 合同分类设置 contract categories
  base_xmgl INTEGER DEFAULT 0,           -- 项目管理 projects
  base_htzt_set INTEGER DEFAULT 0,       -- 合同状态设置 contract states
  base_htxs_set INTEGER DEFAULT 0,       -- 合同形式设置 contract forms
  base_zxfs_set INTEGER DEFAULT 0,       -- 执行方式设置 execution methods
  base_jsfs_set INTEGER DEFAULT 0,       -- 结算方式设置 settlement methods
  base_moneytype_set INTEGER DEFAULT 0,  -- 货币类型设置 currencies
  base_zrbm_set INTEGER DEFAULT 0,       -- 责任部门设置 departments
  base_zrr_set INTEGER DEFAULT 0,        -- 责任人设置 responsible persons
  base_ywy_set INTEGER DEFAULT 0,        -- 业务员设置 salespeople
  base_gsxx_set INTEGER DEFAULT 0,       -- 公司信息修改 company details
  base_zdy_set INTEGER DEFAULT 0,        -- 自定义字段设置 custom-field captions
  htgl_addht INTEGER DEFAULT 0,          -- 新增合同 add contracts
  htgl_copyaddht INTEGER DEFAULT 0,      -- 复制新增 add contracts by copying
  htgl_editht INTEGER DEFAULT 0,         -- 修改合同 modify contracts
  htgl_deleteht INTEGER DEFAULT 0,       -- 删除合同 delete contracts
  htgl_viewht INTEGER DEFAULT 0,         -- 查看合同 view contracts
  htgl_batchedithtfl INTEGER DEFAULT 0,  -- 批量修改合同分类 batch change of category
  htgl_batcheditzrbm INTEGER DEFAULT 0,  -- 批量修改责任部门 batch change of department
  htgl_ht_inexcel INTEGER DEFAULT 0,     -- 合同Excel导入 import contracts
  htgl_sfkjl_add INTEGER DEFAULT 0,      -- 合同收付款记录--新增 add receipts and payments
  htgl_sfkjl_edit INTEGER DEFAULT 0,     -- 合同收付款记录--修改 modify receipts and payments
  htgl_sfkjl_delete INTEGER DEFAULT 0,   -- 合同收付款记录--删除 delete receipts and payments
  htgl_zxqk_add INTEGER DEFAULT 0,       -- 合同执行情况--新增 add execution records
  htgl_zxqk_edit INTEGER DEFAULT 0,      -- 合同执行情况--修改 modify execution records
  htgl_zxqk_delete INTEGER DEFAULT 0,    -- 合同执行情况--删除 delete execution records
  htgl_htbg_add INTEGER DEFAULT 0,       -- 合同变更--新增 add changes
  htgl_htbg_edit INTEGER DEFAULT 0,      -- 合同变更--修改 modify changes
  htgl_htbg_delete INTEGER DEFAULT 0,    -- 合同变更--删除 delete changes
  htgl_htwy_add INTEGER DEFAULT 0,       -- 合同违约--新增 add breaches
  htgl_htwy_edit INTEGER DEFAULT 0,      -- 合同违约--修改 modify breaches
  htgl_htwy_delete INTEGER DEFAULT 0,    -- 合同违约--删除 delete breaches
  htgl_htsp_add INTEGER DEFAULT 0,       -- 合同索赔--新增 add claims
  htgl_htsp_edit INTEGER DEFAULT 0,      -- 合同索赔--修改 modify claims
  htgl_htsp_delete INTEGER DEFAULT 0,    -- 合同索赔--删除 delete claims
  htprint_dqht INTEGER DEFAULT 0,        -- 当前合同详单 print the current contract
  htprint_dqht_sfkjl INTEGER DEFAULT 0,  -- 当前合同及收付款记录 print the current contract with its receipts and payments
  htprint_dqht_zxqk INTEGER DEFAULT 0,   -- 当前合同及执行情况 print the current contract with its execution records
  htprint_dqht_bgqk INTEGER DEFAULT 0,   -- 当前合同及变更情况 print the current contract with its changes
  htprint_dqht_wyqk INTEGER DEFAULT 0,   -- 当前合同及违约情况 print the current contract with its breaches
  htprint_dqht_spqk INTEGER DEFAULT 0,   -- 当前合同及索赔情况 print the current contract with its claims
  htprint_htzlinfo INTEGER DEFAULT 0,    -- 合同资料列表 print the contract list
  htprint_htys1 INTEGER DEFAULT 0,       -- 合同样式一 print contract layout one
  htprint_htys2 INTEGER DEFAULT 0,       -- 合同样式二 print contract layout two
  htprint_report_set INTEGER DEFAULT 0,  -- 打印报表设计 design report templates
  htprint_export INTEGER DEFAULT 0,      -- 导出到Excel export the contract list
  tj_htsl INTEGER DEFAULT 0,             -- 合同数量统计分析 contract-count statistics
  tj_htsfkmx INTEGER DEFAULT 0,          -- 合同收付款明细统计 receipt and payment detail
  tj_htsfkhz INTEGER DEFAULT 0,          -- 合同收付款汇总统计 summary by contract
  tj_wldwsfkhz INTEGER DEFAULT 0,        -- 往来单位收付款汇总统计 summary by partner pair
  tj_ywysfkhz INTEGER DEFAULT 0,         -- 业务员业绩汇总 summary by salesperson
  tj_htzxqk INTEGER DEFAULT 0,           -- 合同执行情况查询 execution record list
  tj_htbgqk INTEGER DEFAULT 0,           -- 合同变更情况查询 change list
  tj_htwyqk INTEGER DEFAULT 0,           -- 合同违约情况查询 breach list
  tj_htspqk INTEGER DEFAULT 0,           -- 合同索赔情况查询 claim list
  tj_ht_tongzhi INTEGER DEFAULT 0,       -- 合同及通知提醒 reminders of contracts and notices
  sjwh_sjbf INTEGER DEFAULT 0,           -- 数据备份 back up
  sjwh_sjhf INTEGER DEFAULT 0,           -- 数据恢复 restore
  sjwh_sjys INTEGER DEFAULT 0,           -- 数据压缩和修复 compact and repair
  sjwh_sjcsh INTEGER DEFAULT 0           -- 数据初始化 clear data
);

-- 基本设置 settings, one row
CREATE TABLE baseset (
  softname TEXT,               -- software name, first part of the main caption
  gs_name TEXT,                -- 公司名称 company name
  gs_fr TEXT,                  -- 公司法人 legal representative
  gs_dh TEXT,                  -- 公司电话 company telephone
  gs_dz TEXT,                  -- 公司地址 company address
  backpath TEXT,               -- last backup folder, 123 until one is chosen
  LastBackDate TEXT,           -- time of the last backup
  wldwid_length INTEGER,       -- 往来单位编号长度 digits of an automatic partner number
  httx_alert INTEGER,          -- 合同提醒 show the reminder window at start-up (0 or 1)
  httx_days INTEGER,           -- 合同提醒天数 reminder horizon in days
  main_treeview_width INTEGER, -- width of the category tree of the main window
  HTID_Add INTEGER,            -- 合同编号自动 automatic contract numbers
  HtbgID_Add INTEGER,          -- 变更编号自动 automatic change numbers
  SFKID_Add INTEGER,           -- 收付款编号自动 automatic receipt and payment numbers
  HtwyID_Add INTEGER,          -- 违约编号自动 automatic breach numbers
  HtspID_Add INTEGER,          -- 索赔编号自动 automatic claim numbers
  TZID_Add INTEGER             -- 通知编号自动 automatic notice numbers
);

-- 字段显示 columns of the main contract grid
CREATE TABLE fieldshow (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  field_name TEXT,                      -- the pactinfo column
  f_name TEXT,                          -- caption
  is_show INTEGER,                      -- shown (0 or 1)
  f_width INTEGER,                      -- width in pixels
  index_id INTEGER,                     -- position in the grid
  table_name TEXT                       -- always pactinfo
);

-- 字段设置 captions of the custom fields
CREATE TABLE zdsz (
  id INTEGER PRIMARY KEY AUTOINCREMENT, -- row id, in order of entry
  zd TEXT,                              -- 字段 the pactinfo column, zdy1 to zdy6
  old_name TEXT,                        -- 原字段名称 default caption
  new_name TEXT                         -- 现字段名称 caption in use
);

-- 邮编区号 postcodes and telephone area codes
CREATE TABLE ybqh (
  province TEXT, -- 省份 province
  city TEXT,     -- 城市 city
  tel_id TEXT,   -- 区号 telephone area code
  post_id TEXT   -- 邮编 postcode
);
